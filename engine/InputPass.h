#pragma once

#include "engine/AudioPathFilter.h"
#include "engine/BlockRamp.h"
#include "engine/ControlRuns.h"
#include "engine/DriveStage.h"
#include "engine/LevelDetector.h"
#include "engine/SidechainFilters.h"
#include "engine/EngineConstants.h"
#include "engine/TransformerPreStage.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
/** The input stages after the input gain, frame by frame in one loop: the
    audio path's peak filter, transformer pre-stage and drive, then the
    side-chain filters and the detectors. One loop lets the stages' chains
    from sample to sample overlap. The block runs in stretches over which
    the stages' controls hold still, each on copies of the stages' states
    that its end writes back. */
class InputPass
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
        BlockRamp transformerAmount, driveAmount;
        Stereo transformerDrift;
        float transformerBlendScale; // s0
        DriveSettings drive;
        BlockRamp highPassOn, peakBlend;
        Stereo sidechainDrift;
        bool followFast;
    };

    /** Where the side-chain's samples, levels and RMS values go. */
    using Lanes = LevelDetector::BlockLanes;

    /** The audio in place (right null for a mono block) and, unless lanes is
        null, the side-chain's samples, levels and (where rmsL is set) RMS
        values into their lanes. Samples whose transformer or drive amount is
        at or below the activity floor skip that stage. */
    static void process (float* left, float* right, const Lanes* lanes, int numSamples, const Stages& stages,
                         const Settings& settings) noexcept;

private:
    /** Frames [begin, end), over which the controls hold still. */
    struct Stretch
    {
        float* left;
        float* right; // a mono block's is its left
        Lanes lanes;  // a mono block's right lanes are its left ones; none without the side-chain
        int begin, end;
        bool stereo, peakOn;
        float transformerAmount, driveAmount, highPassOn, peakBlend;
        DriveValues driveValues;
    };

    static void run (const Stages& stages, const Settings& settings, const Stretch& s) noexcept;
};

/** Mono: the right channel and lanes are written first, so that the left ones stay. */
inline void InputPass::run (const Stages& stages, const Settings& settings, const Stretch& s) noexcept
{
    auto peak = stages.audioPathFilter.pass();
    DriveStage::Pass drive (stages.drive, s.driveValues);
    SidechainFilters::Pass sidechain (stages.sidechainFilters);
    LevelDetector::Pass detector (stages.detector);

    const auto transformerOn = s.transformerAmount > amountActivityFloor;
    const auto driveOn = s.driveAmount > amountActivityFloor;
    const TransformerPreCurve<Stereo> curve (settings.transformerDrift, s.driveAmount,
                                             settings.transformerBlendScale * s.transformerAmount);
    const auto peakOn = s.peakOn;
    const auto highPassOn = s.highPassOn;
    const auto peakBlend = s.peakBlend;
    const auto drift = settings.sidechainDrift;
    const auto followFast = settings.followFast;
    const auto lanes = s.lanes;
    const auto keepRms = lanes.rmsL != nullptr;
    const auto detect = lanes.sidechainL != nullptr;
    auto* const left = s.left;
    auto* const right = s.right;

    const auto audioAt = [&] (int n)
    {
        auto v = Stereo::of (left[n], right[n]);

        if (peakOn)
            v = peak.process (v);
        if (transformerOn)
            v = curve.process (v);
        if (driveOn)
            v = drive.process (v);

        right[n] = v.right();
        left[n] = v.left();
        return v;
    };

    const auto detectAt = [&] (int n, Stereo v)
    {
        const auto d = sidechain.process (v, highPassOn) * drift;
        Stereo rms;
        const auto level = detector.process (d, peakBlend, followFast, rms);
        lanes.sidechainR[n] = d.right();
        lanes.sidechainL[n] = d.left();
        lanes.putLevels (n, level, rms, keepRms);
    };

    if (detect)
    {
        // The side-chain runs a sample behind the audio path.
        auto previous = audioAt (s.begin);

        for (int n = s.begin + 1; n < s.end; ++n)
        {
            const auto v = audioAt (n);
            detectAt (n - 1, previous);
            previous = v;
        }

        detectAt (s.end - 1, previous);
        sidechain.finish (s.stereo);
        detector.finish (s.stereo);
    }
    else
    {
        for (int n = s.begin; n < s.end; ++n)
            audioAt (n);
    }

    if (peakOn)
        peak.finish (s.stereo);
    if (driveOn)
        drive.finish (s.stereo);
}

inline void InputPass::process (float* left, float* right, const Lanes* lanes, int numSamples, const Stages& stages,
                                const Settings& settings) noexcept
{
    const auto stereo = right != nullptr;
    const auto peakOn = ! stages.audioPathFilter.isFlat();
    const auto detect = lanes != nullptr;
    const auto io = detect ? lanes->withMonoInBoth() : Lanes {};

    // Without the side-chain its controls do not split the block.
    const auto highPassOn = detect ? settings.highPassOn : BlockRamp {};
    const auto peakBlend = detect ? settings.peakBlend : BlockRamp {};

    forEachRun (numSamples, [&] (int begin, int end, float transformer, float drive, float highPass, float blend)
    {
        const Stretch s { left, stereo ? right : left, io, begin, end, stereo, peakOn, transformer, drive, highPass, blend,
                          drive > amountActivityFloor ? stages.drive.valuesFor (drive, settings.drive) : DriveValues {} };
        runVectorised<WideRounding::asBaseline> ([&] { run (stages, settings, s); });
    }, settings.transformerAmount, settings.driveAmount, highPassOn, peakBlend);
}
} // namespace kiro::engine
