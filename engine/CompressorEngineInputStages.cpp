#include "engine/CompressorEngine.h"

#include "engine/InputGain.h"
#include "engine/SteadyInputPass.h"
#include "engine/TransformerPreStage.h"

using namespace kiro::engine;

// The input stages in signal order, each over the whole block: the audio path
// (input gain, the type's peak filter, transformer pre-stage, drive) in place,
// then, for all types but the feedback one, the side-chain filters and the
// detectors into the block's lanes for the envelope pass.

void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const BlockPlan& values) noexcept
{
    InputGain::process (left, numSamples, values.inputGain, values.driveAmount, drift.inputDriftL);
    if (right != nullptr)
        InputGain::process (right, numSamples, values.inputGain, values.driveAmount, drift.inputDriftR);

    const auto stereo = right != nullptr;
    auto* sidechainL = scratch[BlockScratch::sidechainL];
    auto* sidechainR = stereo ? scratch[BlockScratch::sidechainR] : nullptr;
    // The RMS values only for the automatic release, their one reader.
    const LevelDetector::BlockLanes lanes { sidechainL, sidechainR, scratch[BlockScratch::levelL],
                                            stereo ? scratch[BlockScratch::levelR] : nullptr,
                                            values.automaticRelease ? scratch[BlockScratch::rmsL] : nullptr,
                                            values.automaticRelease && stereo ? scratch[BlockScratch::rmsR] : nullptr };
    const DriveSettings driveSettings { drift.driveDriftL, drift.driveDriftR, values.scales->driveBlend, values.scales->liftBlend };

    if (values.sidechainBeforeEnvelope
        && SteadyInputPass::holdsStill (values.transformerAmount, values.driveAmount, values.sidechainHpfOn, values.peakBlend))
    {
        SteadyInputPass::process (left, right, lanes, numSamples, { audioPathFilter, driveStage, sidechainFilters, detector },
                                  { values.transformerAmount.value, values.driveAmount.value,
                                    Stereo::of (drift.transformerDriftL, drift.transformerDriftR),
                                    values.scales->transformerPreBlend, driveSettings, values.sidechainHpfOn.value,
                                    values.peakBlend.value, Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                                    values.followFast });
        return;
    }

    audioPathFilter.process (left, right, numSamples);
    TransformerPreStage::process (left, right, numSamples, values.transformerAmount, values.driveAmount,
                                  drift.transformerDriftL, drift.transformerDriftR, values.scales->transformerPreBlend);
    driveStage.process (left, right, numSamples, values.driveAmount, driveSettings);

    // The feedback type's side-chain hears the compressed signal: the envelope pass runs it.
    if (! values.sidechainBeforeEnvelope)
        return;

    sidechainFilters.process (left, right, sidechainL, sidechainR, numSamples, values.sidechainHpfOn,
                              Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR));

    detector.process (lanes, numSamples, values.peakBlend, values.followFast);
}
