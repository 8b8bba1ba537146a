#pragma once

#include "engine/AudioPathFilter.h"
#include "engine/BlockRamp.h"
#include "engine/DriveStage.h"
#include "engine/LevelDetector.h"
#include "engine/SidechainFilters.h"
#include "engine/EngineConstants.h"
#include "engine/TransformerPreStage.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
/** The input stages of a block whose character and side-chain controls hold
    still, frame by frame in one loop: the audio path's peak filter,
    transformer pre-stage and drive, then the side-chain filters and the
    detectors. The steps are the stages' own, in the same order, so the
    result is theirs bit for bit; the input gain has run before. One
    loop lets the stages' chains from sample to sample overlap. */
class SteadyInputPass
{
public:
    struct Stages
    {
        AudioPathFilter& audioPathFilter;
        DriveStage& drive;
        SidechainFilters& sidechainFilters;
        LevelDetector& detector;
    };

    struct Settings
    {
        float transformerAmount, driveAmount;
        Stereo transformerDrift;
        float transformerBlendScale; // s0
        DriveSettings drive;
        float highPassOn, peakBlend;
        Stereo sidechainDrift;
        bool followFast;
    };

    /** Where the side-chain's samples, levels and RMS values go. */
    using Lanes = LevelDetector::BlockLanes;

    /** Whether the block's controls let it run. */
    static bool holdsStill (const BlockRamp& transformerAmount, const BlockRamp& driveAmount, const BlockRamp& highPassOn,
                            const BlockRamp& peakBlend) noexcept
    {
        return transformerAmount.ramp == nullptr && driveAmount.ramp == nullptr && highPassOn.ramp == nullptr
            && peakBlend.ramp == nullptr;
    }

    /** The audio in place (right null for a mono block), the side-chain's
        samples, levels and (where rmsL is set) RMS values into their lanes. */
    static void process (float* left, float* right, const Lanes& lanes, int numSamples, const Stages& stages,
                         const Settings& settings) noexcept;

private:
    struct Passes
    {
        AudioPathFilter::Pass peak;
        DriveStage::Pass drive;
        SidechainFilters::Pass sidechain;
        LevelDetector::Pass detector;
    };

    static void run (Passes& passes, float* left, float* right, Lanes lanes, int numSamples, const Settings& settings,
                     bool peakOn, bool keepRms) noexcept;
};

/** Mono: the right channel and lanes are written first, so that the left ones stay. */
inline void SteadyInputPass::run (Passes& passes, float* left, float* right, Lanes lanes, int numSamples,
                                  const Settings& settings, bool peakOn, bool keepRms) noexcept
{
    const auto transformerOn = settings.transformerAmount > amountActivityFloor;
    const auto driveOn = settings.driveAmount > amountActivityFloor;
    const TransformerPreCurve<Stereo> curve (settings.transformerDrift, settings.driveAmount,
                                             settings.transformerBlendScale * settings.transformerAmount);
    const auto highPassOn = settings.highPassOn;
    const auto peakBlend = settings.peakBlend;
    const auto drift = settings.sidechainDrift;
    const auto followFast = settings.followFast;

    const auto audioAt = [&] (int n)
    {
        auto v = Stereo::of (left[n], right[n]);

        if (peakOn)
            v = passes.peak.process (v);
        if (transformerOn)
            v = curve.process (v);
        if (driveOn)
            v = passes.drive.process (v);

        right[n] = v.right();
        left[n] = v.left();
        return v;
    };

    const auto detectAt = [&] (int n, Stereo v)
    {
        const auto d = passes.sidechain.process (v, highPassOn) * drift;
        Stereo rms;
        const auto level = passes.detector.process (d, peakBlend, followFast, rms);
        lanes.sidechainR[n] = d.right();
        lanes.sidechainL[n] = d.left();
        lanes.putLevels (n, level, rms, keepRms);
    };

    // The side-chain runs a sample behind the audio path.
    auto previous = audioAt (0);

    for (int n = 1; n < numSamples; ++n)
    {
        const auto v = audioAt (n);
        detectAt (n - 1, previous);
        previous = v;
    }

    detectAt (numSamples - 1, previous);
}

inline void SteadyInputPass::process (float* left, float* right, const Lanes& lanes, int numSamples,
                                      const Stages& stages, const Settings& settings) noexcept
{
    const auto stereo = right != nullptr;
    const auto peakOn = ! stages.audioPathFilter.isFlat();
    const auto driveValues = settings.driveAmount > amountActivityFloor ? stages.drive.valuesFor (settings.driveAmount, settings.drive)
                                                                        : DriveValues {};

    runVectorised<WideRounding::asBaseline> ([&]
    {
        Passes passes { AudioPathFilter::Pass (stages.audioPathFilter), DriveStage::Pass (stages.drive, driveValues),
                        SidechainFilters::Pass (stages.sidechainFilters), LevelDetector::Pass (stages.detector) };
        run (passes, left, stereo ? right : left, lanes.withMonoInBoth(), numSamples, settings, peakOn, lanes.rmsL != nullptr);

        if (peakOn)
            passes.peak.finish (stereo);
        if (settings.driveAmount > amountActivityFloor)
            passes.drive.finish (stereo);
        passes.sidechain.finish (stereo);
        passes.detector.finish (stereo);
    });
}
} // namespace kiro::engine
