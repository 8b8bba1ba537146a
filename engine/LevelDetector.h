#pragma once

#include "engine/FloatLanes.h"

#include <limits>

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
    void reset() noexcept;

    /** Once per block: the follower time glides toward half the release
        target (1..3 ms) and the RMS time toward 12 % of the release (3..24 ms).
        Once a glide stands still for a release, the same release leaves it
        (and its coefficient) where it is, so it is not stepped again. */
    void updateFollowerTime (double sampleRate, float releaseTargetMs) noexcept
    {
        if (! (releaseTargetMs == followerSettledAt))
            glideFollowerTime (sampleRate, releaseTargetMs);
    }

    void updateRmsTime (double sampleRate, float releaseMs) noexcept
    {
        if (! (releaseMs == rmsSettledAt))
            glideRmsTime (sampleRate, releaseMs);
    }

    /** Whether both glides stand still for these release times, so that the
        two updates above would change nothing. */
    bool timesSettledAt (float releaseTargetMs, float releaseMs) const noexcept
    {
        return releaseTargetMs == followerSettledAt && releaseMs == rmsSettledAt;
    }

    /** x * 0 is 0 for a finite x and NaN otherwise. */
    bool isFinite() const noexcept
    {
        return ((follower * 0.0f + rmsFirst * 0.0f) + (rmsSecond * 0.0f + peak * 0.0f)).sumOfLanes() == 0.0f;
    }

    /** A block's side-chain samples, levels and RMS values: a mono block's
        right pointers are null, and the RMS values are kept only where rmsL
        is set. */
    struct BlockLanes
    {
        float* sidechainL;
        float* sidechainR;
        float* levelsL;
        float* levelsR;
        float* rmsL;
        float* rmsR;

        /** Frame n's levels and, where kept, RMS values: the right lanes
            first, so that a mono block's left ones stay. */
        void putLevels (int n, Stereo level, Stereo rms, bool keepRms) const noexcept
        {
            levelsR[n] = level.right();
            levelsL[n] = level.left();

            if (keepRms)
            {
                rmsR[n] = rms.right();
                rmsL[n] = rms.left();
            }
        }

        /** A mono block's right lanes are its left ones: a pass then writes
            the right lane first, so that the left one stays. */
        BlockLanes withMonoInBoth() const noexcept
        {
            const auto stereo = sidechainR != nullptr;
            return { sidechainL, stereo ? sidechainR : sidechainL, levelsL, stereo ? levelsR : levelsL,
                     rmsL, stereo ? rmsR : rmsL };
        }
    };

    /** The one-poles' coefficients, and the shares of their inputs. */
    struct Coefficients
    {
        Stereo rmsCoefficient, rmsInputShare, peakCoefficient, peakInputShare, followerCoefficient;
    };

    /** Both channels at once over a run of samples, on a copy of the states
        that finish() writes back. */
    class Pass
    {
    public:
        explicit Pass (LevelDetector& owner) noexcept
            : detector (&owner), rmsFirst (owner.rmsFirst), rmsSecond (owner.rmsSecond), peak (owner.peak),
              follower (owner.follower), coefficients (owner.coefficients)
        {
        }

        /** Detector levels of one side-chain frame; rms receives the RMS
            values. With `followFast` (type 3 under the automatic release) the
            RMS share follows the fast follower. */
        Stereo process (Stereo sidechain, float peakBlend, bool followFast, Stereo& rms) noexcept
        {
            const auto& c = coefficients;

            // Each one-pole as x (1 - c) + y c.
            const auto squared = sidechain * sidechain;
            rmsFirst = squared * c.rmsInputShare + rmsFirst * c.rmsCoefficient;
            rmsSecond = rmsFirst * c.rmsInputShare + (rmsSecond * c.rmsCoefficient + 1.0e-20f);
            rms = Stereo::sqrt (rmsSecond);

            const auto magnitude = Stereo::abs (sidechain);
            peak = magnitude * c.peakInputShare + peak * c.peakCoefficient;

            auto level = clampLevel (rms * (1.0f - peakBlend) + peak * peakBlend);

            if (followFast)
            {
                follower = magnitude + (follower - magnitude) * c.followerCoefficient;
                level = clampLevel (follower + peakBlend * (level - follower));
            }

            return level;
        }

        /** Writes the states back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            const auto store = [stereo] (Stereo& states, Stereo value)
            { states = stereo ? value : Stereo::joinChannels (value, states); };

            store (detector->rmsFirst, rmsFirst);
            store (detector->rmsSecond, rmsSecond);
            store (detector->peak, peak);
            store (detector->follower, follower);
        }

    private:
        static Stereo clampLevel (Stereo level) noexcept { return Stereo::clampOf (level, Stereo::all (0.0f), Stereo::all (10.0f)); }

        LevelDetector* detector;
        Stereo rmsFirst, rmsSecond, peak, follower;
        const Coefficients& coefficients;
    };

private:
    void glideFollowerTime (double sampleRate, float releaseTargetMs) noexcept;
    void glideRmsTime (double sampleRate, float releaseMs) noexcept;
    void setRmsCoefficient (float coefficient) noexcept;

    static constexpr float notSettled = std::numeric_limits<float>::quiet_NaN(); // matches no release

    // Each state in the lanes of a stereo frame: left, right, left, right.
    Stereo follower = Stereo::all (0.0f);
    float followerTimeMs = 3.0f;
    float followerTimeSmoothing = 0.0f;
    float followerSettledAt = notSettled; // the release at which the follower time stands still

    Stereo rmsFirst = Stereo::all (0.0f), rmsSecond = Stereo::all (0.0f);
    float rmsTimeMs = 12.0f;
    float rmsTimeSmoothing = 0.0f;
    float rmsSettledAt = notSettled;

    Stereo peak = Stereo::all (0.0f);

    Coefficients coefficients {}; // both RMS stages use the same time
};
} // namespace kiro::engine
