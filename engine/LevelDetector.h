#pragma once

#include "engine/BlockRamp.h"
#include "engine/ConversionCache.h"
#include "engine/FloatLanes.h"

#include <cmath>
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

    /** The RMS value of the last sample, for the crest factor. */
    float getRms (int channel) const noexcept { return std::sqrt (rmsSecond[channel]); }

    /** x * 0 is 0 for a finite x and NaN otherwise. Inline: asked every block. */
    bool isFinite() const noexcept
    {
        auto sum = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            sum += follower[ch] * 0.0f + rmsFirst[ch] * 0.0f + rmsSecond[ch] * 0.0f + peak[ch] * 0.0f;

        return sum == 0.0f;
    }

    /** Where a block's detection reads and writes: a mono block's right
        pointers are null, and the RMS values are kept only where rmsL is set. */
    struct BlockLanes
    {
        const float* sidechainL;
        const float* sidechainR;
        float* levelsL;
        float* levelsR;
        float* rmsL;
        float* rmsR;
    };

    /** A block of side-chain samples into levels (and RMS values). A mono
        block runs its channel in both lanes and keeps only the left states.
        With `followFast` (type 3 under the automatic release) the RMS share
        follows the fast follower. */
    void process (const BlockLanes& block, int numSamples, const BlockRamp& peakBlend, bool followFast) noexcept;

    /** The coefficients in lanes, as a pass multiplies by them. */
    struct CoefficientLanes
    {
        Stereo rmsCoefficient, rmsInputShare, peakCoefficient, peakInputShare, followerCoefficient;
    };

    /** Both channels at once, the states held in registers for one pass over a
        block; finish() writes them back. The coefficients are copied into
        lanes, or read where the detector keeps them in lanes (inPlace), so
        that the set-up copies nothing but the states. */
    template <bool inPlace>
    class Pass
    {
    public:
        explicit Pass (LevelDetector& owner) noexcept
            : detector (&owner),
              rmsFirst (Stereo::of (owner.rmsFirst[0], owner.rmsFirst[1])),
              rmsSecond (Stereo::of (owner.rmsSecond[0], owner.rmsSecond[1])),
              peak (Stereo::of (owner.peak[0], owner.peak[1])),
              follower (Stereo::of (owner.follower[0], owner.follower[1])),
              coefficients (coefficientsOf (owner))
        {
        }

        /** Detector levels of one side-chain frame; rms receives the RMS
            values. With `followFast` (type 3 under the automatic release) the
            RMS share follows the fast follower. */
        Stereo process (Stereo sidechain, float peakBlend, bool followFast, Stereo& rms) noexcept
        {
            return followFast ? process<true> (sidechain, peakBlend, rms) : process<false> (sidechain, peakBlend, rms);
        }

        /** The same with the follower's use fixed for a whole block. */
        template <bool followFast>
        Stereo process (Stereo sidechain, float peakBlend, Stereo& rms) noexcept
        {
            const auto& c = coefficients;

            // Each one-pole as x (1 - c) + y c: the new input waits for one
            // multiply and one add, the old state's share is ready before it.
            const auto squared = sidechain * sidechain;
            rmsFirst = squared * c.rmsInputShare + rmsFirst * c.rmsCoefficient;
            rmsSecond = rmsFirst * c.rmsInputShare + (rmsSecond * c.rmsCoefficient + 1.0e-20f);
            rms = Stereo::sqrt (rmsSecond);

            const auto magnitude = Stereo::abs (sidechain);
            peak = magnitude * c.peakInputShare + peak * c.peakCoefficient;

            auto level = clampLevel (rms * (1.0f - peakBlend) + peak * peakBlend);

            if constexpr (followFast)
            {
                follower = magnitude + (follower - magnitude) * c.followerCoefficient;
                level = clampLevel (follower + peakBlend * (level - follower));
            }

            return level;
        }

        /** Writes the states back; a mono pass leaves the right channel's alone.
            The follower moves only in passes that follow fast. */
        void finish (bool stereo, bool followerMoved = true) noexcept
        {
            const auto store = [stereo] (float* states, Stereo value)
            {
                states[0] = value.left();
                if (stereo)
                    states[1] = value.right();
            };

            store (detector->rmsFirst, rmsFirst);
            store (detector->rmsSecond, rmsSecond);
            store (detector->peak, peak);
            if (followerMoved)
                store (detector->follower, follower);
        }

    private:
        static Stereo clampLevel (Stereo level) noexcept { return Stereo::clampOf (level, Stereo::all (0.0f), Stereo::all (10.0f)); }

        static decltype (auto) coefficientsOf (const LevelDetector& owner) noexcept
        {
            if constexpr (inPlace)
                return (owner.lanes);
            else
                return lanesOf (owner); // made afresh: copying the kept lanes made the feedback type's loop dearer per sample
        }

        LevelDetector* detector;
        Stereo rmsFirst, rmsSecond, peak, follower;
        std::conditional_t<inPlace, const CoefficientLanes&, CoefficientLanes> coefficients;
    };

    using StereoPass = Pass<false>;
    using InPlacePass = Pass<true>;

private:
    static CoefficientLanes lanesOf (const LevelDetector& owner) noexcept
    {
        return { Stereo::all (owner.rmsCoefficient), Stereo::all (1.0f - owner.rmsCoefficient),
                 Stereo::all (owner.peakCoefficient), Stereo::all (1.0f - owner.peakCoefficient),
                 Stereo::all (owner.followerCoefficient) };
    }

    void glideFollowerTime (double sampleRate, float releaseTargetMs) noexcept;
    void glideRmsTime (double sampleRate, float releaseMs) noexcept;

    static constexpr float notSettled = std::numeric_limits<float>::quiet_NaN(); // matches no release

    float follower[2] {};
    float followerTimeMs = 3.0f;
    float followerCoefficient = 0.0f;
    float followerTimeSmoothing = 0.0f;
    float followerSettledAt = notSettled; // the release at which the follower time stands still

    float rmsFirst[2] {};
    float rmsSecond[2] {};
    float rmsTimeMs = 12.0f;
    float rmsTimeSmoothing = 0.0f;
    float rmsCoefficient = 0.0f; // both RMS stages use the same time
    float rmsSettledAt = notSettled;

    float peak[2] {};
    float peakCoefficient = 0.0f;

    ConversionCache followerCache;
    ConversionCache rmsCache;

    CoefficientLanes lanes {}; // the coefficients above, made again wherever one of them changes
};
} // namespace kiro::engine
