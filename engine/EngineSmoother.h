#pragma once

#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kiro::engine
{
/** The framework's smoothed value with one rule added: a target that is
    approximately equal to the current target starts no ramp (the framework
    ignores only an exactly equal one), so a parameter that does not move
    never restarts a ramp. */
template <typename SmoothingType>
class EngineSmoother
{
public:
    EngineSmoother() = default;

    /** A smoother whose ramps last this long at the rate prepare gives. */
    explicit EngineSmoother (double rampSecondsToUse) noexcept : rampSeconds (rampSecondsToUse) {}

    /** Ramp length floor(seconds x fs) steps; snaps to the current target. */
    void prepare (double sampleRate, double seconds) noexcept { value.reset (sampleRate, seconds); }
    void prepare (double sampleRate) noexcept { prepare (sampleRate, rampSeconds); }

    void setTarget (float newTarget) noexcept
    {
        const auto held = value.getTargetValue();

        if (! (newTarget == held) && ! isApproximatelyEqual (newTarget, held))
            value.setTargetValue (newTarget);
    }

    void snapTo (float newValue) noexcept { value.setCurrentAndTargetValue (newValue); }

    float next() noexcept { return value.getNextValue(); }
    float nextIfRamping() noexcept { return value.isSmoothing() ? value.getNextValue() : value.getCurrentValue(); }
    void skip (int numSamples) noexcept { value.skip (numSamples); }

    float current() const noexcept { return value.getCurrentValue(); }
    float target() const noexcept { return value.getTargetValue(); }
    bool isRamping() const noexcept { return value.isSmoothing(); }

    /** Ramping, or settled anywhere above the given floor. A settled
        smoother's current value is its target, so only the target is read. */
    bool isActiveAbove (float floor) const noexcept
    {
        return isRamping() || target() > floor;
    }

private:
    juce::SmoothedValue<float, SmoothingType> value;
    double rampSeconds = 0.0;
};

using LinearSmoother = EngineSmoother<juce::ValueSmoothingTypes::Linear>;
using GainSmoother = EngineSmoother<juce::ValueSmoothingTypes::Multiplicative>;
} // namespace kiro::engine
