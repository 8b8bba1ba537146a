#include "engine/CompressorEngine.h"

#include "engine/InputGain.h"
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

    audioPathFilter.process (left, right, numSamples);
    TransformerPreStage::process (left, right, numSamples, values.transformerAmount, values.driveAmount,
                                  drift.transformerDriftL, drift.transformerDriftR, values.scales->transformerPreBlend);
    driveStage.process (left, right, numSamples, values.driveAmount,
                        { drift.driveDriftL, drift.driveDriftR, values.scales->driveBlend, values.scales->liftBlend });

    // The feedback type's side-chain hears the compressed signal: the envelope pass runs it.
    if (! values.sidechainBeforeEnvelope)
        return;

    const auto stereo = right != nullptr;
    auto* sidechainL = scratch[BlockScratch::sidechainL];
    auto* sidechainR = stereo ? scratch[BlockScratch::sidechainR] : nullptr;
    sidechainFilters.process (left, right, sidechainL, sidechainR, numSamples, values.sidechainHpfOn,
                              Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR));

    // The RMS values only for the automatic release, their one reader.
    detector.process ({ sidechainL, sidechainR, scratch[BlockScratch::levelL], stereo ? scratch[BlockScratch::levelR] : nullptr,
                        values.automaticRelease ? scratch[BlockScratch::rmsL] : nullptr,
                        values.automaticRelease && stereo ? scratch[BlockScratch::rmsR] : nullptr },
                      numSamples, values.peakBlend, values.followFast);
}
