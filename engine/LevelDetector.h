#pragma once

#include "engine/ConversionCache.h"
#include "engine/FloatLanes.h"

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
        const auto rms = std::sqrt (rmsSecond[channel]);

        const auto magnitude = std::abs (sidechain);
        peak[channel] = magnitude + (peak[channel] - magnitude) * peakCoefficient;

        auto level = clampLevel (rms * (1.0f - peakBlend) + peak[channel] * peakBlend);

        if (followFast)
        {
            follower[channel] = magnitude + (follower[channel] - magnitude) * followerCoefficient;
            level = clampLevel (follower[channel] + peakBlend * (level - follower[channel]));
        }

        return level;
    }

    /** The RMS value of the last sample, for the crest factor. */
    float getRms (int channel) const noexcept { return std::sqrt (rmsSecond[channel]); }

    bool isFinite() const noexcept;

    /** Both channels at once, the states held in registers for one pass over a
        block: the same arithmetic as process. */
    class StereoPass
    {
    public:
        explicit StereoPass (LevelDetector& owner) noexcept
            : detector (owner),
              rmsFirst (Stereo::of (owner.rmsFirst[0], owner.rmsFirst[1])),
              rmsSecond (Stereo::of (owner.rmsSecond[0], owner.rmsSecond[1])),
              peak (Stereo::of (owner.peak[0], owner.peak[1])),
              follower (Stereo::of (owner.follower[0], owner.follower[1])),
              rmsCoefficient (Stereo::all (owner.rmsCoefficient)),
              peakCoefficient (Stereo::all (owner.peakCoefficient)),
              followerCoefficient (Stereo::all (owner.followerCoefficient))
        {
        }

        /** Levels of one frame; rms receives the RMS values. */
        Stereo process (Stereo sidechain, float peakBlend, bool followFast, Stereo& rms) noexcept
        {
            const auto squared = sidechain * sidechain;
            rmsFirst = squared + (rmsFirst - squared) * rmsCoefficient;
            rmsSecond = rmsFirst + (rmsSecond - rmsFirst) * rmsCoefficient + 1.0e-20f;
            rms = Stereo::sqrt (rmsSecond);

            const auto magnitude = Stereo::abs (sidechain);
            peak = magnitude + (peak - magnitude) * peakCoefficient;

            auto level = clampLevel (rms * (1.0f - peakBlend) + peak * peakBlend);

            if (followFast)
            {
                follower = magnitude + (follower - magnitude) * followerCoefficient;
                level = clampLevel (follower + peakBlend * (level - follower));
            }

            return level;
        }

        /** Writes the states back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            const auto store = [stereo] (float* states, Stereo value)
            {
                states[0] = value.left();
                if (stereo)
                    states[1] = value.right();
            };

            store (detector.rmsFirst, rmsFirst);
            store (detector.rmsSecond, rmsSecond);
            store (detector.peak, peak);
            store (detector.follower, follower);
        }

    private:
        static Stereo clampLevel (Stereo level) noexcept { return Stereo::clampOf (level, Stereo::all (0.0f), Stereo::all (10.0f)); }

        LevelDetector& detector;
        Stereo rmsFirst, rmsSecond, peak, follower;
        Stereo rmsCoefficient, peakCoefficient, followerCoefficient;
    };

private:
    static float clampLevel (float level) noexcept { return level < 0.0f ? 0.0f : (level > 10.0f ? 10.0f : level); }

    float follower[2] {};
    float followerTimeMs = 3.0f;
    float followerCoefficient = 0.0f;
    float followerTimeSmoothing = 0.0f;

    float rmsFirst[2] {};
    float rmsSecond[2] {};
    float rmsTimeMs = 12.0f;
    float rmsTimeSmoothing = 0.0f;
    float rmsCoefficient = 0.0f; // both RMS stages use the same time

    float peak[2] {};
    float peakCoefficient = 0.0f;

    ConversionCache followerCache;
    ConversionCache rmsCache;
};
} // namespace kiro::engine
