#pragma once

#include "engine/ConversionCache.h"

#include <cmath>

namespace kiro::engine
{
/** RMS (two cascaded one-poles) and peak detectors blended into one level
    per channel, plus the fast follower that type 3 uses under the automatic
    release. Levels are linear amplitudes, clamped to [0, 10]. */
class LevelDetector
{
public:
    /** States cleared; follower 3 ms, RMS 12 ms, peak 2 ms. */
    void prepare (double sampleRate) noexcept;
    void clear() noexcept;

    /** Once per block: the follower time glides toward half the release
        target (1..3 ms) and the RMS time toward 12 % of the release (3..24 ms). */
    void updateFollowerTime (double sampleRate, float releaseTargetMs) noexcept;
    void updateRmsTime (double sampleRate, float releaseMs) noexcept;

    /** Detector level for one side-chain sample. With `followFast` (type 3
        under the automatic release) the RMS share follows the fast follower. */
    float process (int channel, float sidechain, float peakBlend, bool followFast) noexcept
    {
        const auto squared = sidechain * sidechain;
        rmsFirst[channel] = squared + (rmsFirst[channel] - squared) * rmsCoefficient;
        rmsSecond[channel] = rmsFirst[channel] + (rmsSecond[channel] - rmsFirst[channel]) * rmsCoefficient + 1.0e-20f;
        rms[channel] = std::sqrt (rmsSecond[channel]);

        const auto magnitude = std::abs (sidechain);
        peak[channel] = magnitude + (peak[channel] - magnitude) * peakCoefficient;

        auto level = clampLevel (rms[channel] * (1.0f - peakBlend) + peak[channel] * peakBlend);

        if (followFast)
        {
            follower[channel] = magnitude + (follower[channel] - magnitude) * followerCoefficient;
            level = clampLevel (follower[channel] + peakBlend * (level - follower[channel]));
        }

        return level;
    }

    /** The RMS value of the last sample, for the crest factor. */
    float getRms (int channel) const noexcept { return rms[channel]; }

    bool isFinite() const noexcept;

private:
    static float clampLevel (float level) noexcept { return level < 0.0f ? 0.0f : (level > 10.0f ? 10.0f : level); }

    float follower[2] {};
    float followerTimeMs = 3.0f;
    float followerCoefficient = 0.0f;
    float followerTimeSmoothing = 0.0f;

    float rmsFirst[2] {};
    float rmsSecond[2] {};
    float rms[2] {};
    float rmsTimeMs = 12.0f;
    float rmsTimeSmoothing = 0.0f;
    float rmsCoefficient = 0.0f; // both RMS stages use the same time

    float peak[2] {};
    float peakCoefficient = 0.0f;

    ConversionCache followerCache;
    ConversionCache rmsCache;
};
} // namespace kiro::engine
