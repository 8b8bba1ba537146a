#pragma once

#include "engine/AutoGainRules.h"
#include "engine/AutoGainState.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiro::engine
{
/** Make-up gain that follows the threshold and the character settings, and
    compensation of the input gain so that turning it changes the loudness
    little. Targets are set once per block from the block's statistics; the
    gains glide toward them per sample, faster for a moment after the switch
    or a setting moved. */
class AutoGain
{
public:
    /** What the block update reads after the compressor path. */
    struct BlockValues
    {
        AutoGainSettings settings;
        float reductionSumDbL = 0.0f; // of the block's positive reductions
        float reductionSumDbR = 0.0f;
        float reductionSumDbMax = 0.0f; // of the per-sample larger reduction
        int numSamples = 1;
        bool perChannel = false; // stereo with dual mono active
        bool settingsHeld = false; // the settings of the block before
    };

    void prepare (double newSampleRate, bool autoGainOn) noexcept;

    /** Gains 1, compensations 0, no fast mode, fingerprint forgotten. */
    void reset (bool autoGainOn) noexcept;

    /** Targets, fingerprint and fast mode for the block. */
    void updateBlock (bool autoGainOn, const BlockValues& values) noexcept;

    /** Multiplies the wet block by the make-up and compensation.
        `right` is null for mono. Settled off, it leaves the block alone. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        if (! isSettledOff())
            applyGlides (left, right, numSamples);
    }

    /** The fast-mode countdown falls by the block length. */
    void endBlock (int numSamples) noexcept
    {
        state.fastCountdownSamples = std::max (state.fastCountdownSamples - numSamples, 0);
    }

    const AutoGainState& getState() const noexcept { return state; }

    static constexpr float lowestTotalGain = 0.12589254f; // -18 dB
    static constexpr float highestTotalGain = 15.848932f; // +24 dB

    /** What the glides of a block run with. */
    struct GlideSettings
    {
        float fall, rise;
        float compensationFall, compensationRise;
        float lowestGain, highestGain;
        float ceiling; // of the lifted make-up
        float lift;
        bool on;
    };

private:
    bool isSettledOff() const noexcept
    {
        return ! on && std::abs (state.gainL - 1.0f) <= 1.0e-5f && std::abs (state.gainR - 1.0f) <= 1.0e-5f
            && std::abs (state.compensationDbL) <= 1.0e-4f && std::abs (state.compensationDbR) <= 1.0e-4f;
    }

    GlideSettings glideSettings() const noexcept;
    void applyGlides (float* left, float* right, int numSamples) noexcept;
    void applyMovingGlides (float* left, float* right, int numSamples, bool separate) noexcept;
    void updateMakeUp (const AutoGainSettings& settings) noexcept;
    void updateCompensationTargets (const BlockValues& values) noexcept;

    AutoGainState state;
    float gainFall = 0.0f, gainRise = 0.0f;
    float fastGainFall = 0.0f, fastGainRise = 0.0f;
    float compensationFall = 0.0f, compensationRise = 0.0f;
    const float lowestGain = decibelsToGain (-3.0f);
    const float highestGain = decibelsToGain (18.0f);
    double sampleRate = 44100.0;
    double fingerprint = std::numeric_limits<double>::quiet_NaN();
    AutoGainSettings lastSettings; // what the targets and the fingerprint were made from

    float makeUpCurveAtFullScaleDb = 0.0f; // the curve's value, uncapped, which the compensation reads

    // The totals of settled glides: known until the glides or the settings move
    struct HeldTotals
    {
        float left = 1.0f, right = 1.0f;
        bool separate = false;
        bool known = false;
    } heldTotals;

    // Block settings for process
    bool on = false;
    bool perChannel = false;
    float lift = 1.0f; // +0.5 dB while the input gain sits at 0 dB
    const float halfDecibelLift = decibelsToGain (0.5f);
};
} // namespace kiro::engine
