/*
 * Runs a steady block's input stages in one vectorised loop. Each frame goes through the peak
 * filter, transformer curve and drive in place, then the previous frame goes through the
 * side-chain filters and the level detector into the lanes. Every stage works on a Pass copy of
 * its state, which finish writes back afterwards. Stages at or below the activity floor are
 * skipped both in the loop and at finish.
 */
#include "engine/SteadyInputPass.h"

#include "engine/EngineConstants.h"
#include "engine/TransformerPreStage.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
namespace
{
    struct Passes
    {
        AudioPathFilter::Pass peak;
        DriveStage::Pass drive;
        SidechainFilters::Pass sidechain;
        LevelDetector::Pass detector;
    };

    /** Mono: the right lanes are written first, so that the left ones stay. */
    void run (Passes& passes, float* left, float* right, SteadyInputPass::Lanes lanes, int numSamples,
              const SteadyInputPass::Settings& settings, bool peakOn, bool keepRms) noexcept
    {
        // An amount at or below amountActivityFloor skips its stage entirely.
        const auto transformerOn = settings.transformerAmount > amountActivityFloor;
        const auto driveOn = settings.driveAmount > amountActivityFloor;
        // The curve is built once, since its amounts hold still over the block.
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
            lanes.levelsR[n] = level.right();
            lanes.levelsL[n] = level.left();

            if (keepRms)
            {
                lanes.rmsR[n] = rms.right();
                lanes.rmsL[n] = rms.left();
            }
        };

        // The side-chain runs a sample behind the audio path.
        auto previous = audioAt (0);

        // Frame n's audio step comes before frame n - 1's detection, so the two chains can
        // overlap; with 3 samples the order is audio 0, audio 1, detect 0, audio 2, detect 1,
        // detect 2. Frame 0 is always read, so numSamples must be at least 1.
        for (int n = 1; n < numSamples; ++n)
        {
            const auto v = audioAt (n);
            detectAt (n - 1, previous);
            previous = v;
        }

        detectAt (numSamples - 1, previous);
    }
} // namespace

void SteadyInputPass::process (float* left, float* right, const Lanes& lanes, int numSamples,
                               const Stages& stages, const Settings& settings) noexcept
{
    const auto stereo = right != nullptr;
    const auto peakOn = ! stages.audioPathFilter.isFlat();
    // Drive values are computed only for an active drive; otherwise a default DriveValues is
    // passed, and the drive stage is skipped anyway.
    const auto driveValues = settings.driveAmount > amountActivityFloor ? stages.drive.valuesFor (settings.driveAmount, settings.drive)
                                                                        : DriveValues {};

    runVectorised<WideRounding::asBaseline> ([&]
    {
        Passes passes { AudioPathFilter::Pass (stages.audioPathFilter), DriveStage::Pass (stages.drive, driveValues),
                        SidechainFilters::Pass (stages.sidechainFilters), LevelDetector::Pass (stages.detector) };
        // A mono block points both right lanes at the left ones, so every write lands in a single
        // buffer.
        const Lanes io { lanes.sidechainL, stereo ? lanes.sidechainR : lanes.sidechainL,
                                             lanes.levelsL, stereo ? lanes.levelsR : lanes.levelsL,
                                             lanes.rmsL, stereo ? lanes.rmsR : lanes.rmsL };
        run (passes, left, stereo ? right : left, io, numSamples, settings, peakOn, lanes.rmsL != nullptr);

        // Only stages that ran write their states back; the others keep their states untouched.
        if (peakOn)
            passes.peak.finish (stereo);
        if (settings.driveAmount > amountActivityFloor)
            passes.drive.finish (stereo);
        passes.sidechain.finish (stereo);
        passes.detector.finish (stereo);
    });
}
} // namespace kiro::engine
