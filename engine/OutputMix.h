#pragma once

#include "engine/FloatLanes.h"
#include "engine/SafetyLimiter.h"

#include <type_traits>

namespace kiro::engine
{
/** What the output stage measured of a block: the output peaks of both
    channels (the left for both when mono), and a probe that is NaN when a
    wet sample was not finite, else 0. */
struct OutputMeasures
{
    float peakL, peakR;
    float probe;
};

/** The settings of the output stage after the filters, each as one value
    for a block in which none of them moves (Setting float) or one value per
    sample (const float*): the wet shares (the mix amount times the mode
    crossfade), the output gains, the limiter's on values and release
    coefficients, and the bypass fade's gains (1: wet, 0: dry). */
template <typename Setting>
struct OutputMixSettings
{
    Setting wetShares, outputGains, limiterOns, limiterCoefficients, bypassGains;
};

/** The output stage after the filters, frame by frame as the filters hand
    their frames on (both channels at once; a mono block runs its channel in
    both lanes): the mix with the dry signal, the output gain, the limiter
    and the bypass fade, written back in place. */
template <typename Setting>
class OutputMix
{
public:
    OutputMix (float* leftChannel, float* rightChannel, const float* dryLeft, const float* dryRight, const OutputMixSettings<Setting>& blockSettings,
               SafetyLimiter& safetyLimiter) noexcept
        : left (leftChannel),
          right (rightChannel != nullptr ? rightChannel : leftChannel),
          stereo (rightChannel != nullptr),
          dryL (dryLeft),
          dryR (rightChannel != nullptr ? dryRight : dryLeft),
          settings (blockSettings),
          limiter (safetyLimiter)
    {
    }

    void operator() (int n, Stereo filtered) noexcept
    {
        const auto dry = Stereo::of (dryL[n], dryR[n]);
        const auto mixed = (dry + at (settings.wetShares, n) * (filtered - dry)) * at (settings.outputGains, n);
        const auto limited = limiter.process (mixed, at (settings.limiterOns, n), at (settings.limiterCoefficients, n));
        probe = probe + (limited - limited); // NaN for Inf and NaN only

        const auto bypassGain = at (settings.bypassGains, n);
        auto out = dry + bypassGain * (limited - dry);

        // Exactly dry once bypassed, whatever the wet path holds (a steady
        // block is never at 0).
        if constexpr (std::is_pointer_v<Setting>)
            if (bypassGain == 0.0f)
                out = dry;

        peak = Stereo::max (Stereo::abs (out), peak); // a NaN leaves the peak as it was

        // Mono, both point to the one channel and the left lane is written last.
        right[n] = out.right();
        left[n] = out.left();
    }

    /** After the block: the limiter's gains written back, and the measures. */
    OutputMeasures finish() noexcept
    {
        limiter.finish (stereo);
        return { peak.left(), stereo ? peak.right() : peak.left(), probe.left() + (stereo ? probe.right() : 0.0f) };
    }

private:
    static float at (float value, int) noexcept { return value; }
    static float at (const float* values, int n) noexcept { return values[n]; }

    float* left;
    float* right;
    bool stereo;
    const float* dryL;
    const float* dryR;
    OutputMixSettings<Setting> settings;
    SafetyLimiter::StereoPass limiter;
    Stereo peak = Stereo::all (0.0f);
    Stereo probe = Stereo::all (0.0f);
};
} // namespace kiro::engine
