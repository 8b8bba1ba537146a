#include "engine/CompressorEngine.h"

#include "engine/InputGain.h"
#include "engine/InputPass.h"

using namespace kiro::engine;

// The input stages in signal order: the audio path (input gain, the type's
// peak filter, transformer pre-stage, drive) in place, then, for all types but
// the feedback one, the side-chain filters and the detectors into the block's
// lanes for the envelope pass.

void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const BlockPlan& values) noexcept
{
    InputGain::process (left, numSamples, values.inputGain, values.driveAmount, drift.inputDriftL);
    if (right != nullptr)
        InputGain::process (right, numSamples, values.inputGain, values.driveAmount, drift.inputDriftR);

    const auto stereo = right != nullptr;
    // The RMS values only for the automatic release, their one reader.
    const LevelDetector::BlockLanes lanes { scratch[BlockScratch::sidechainL], stereo ? scratch[BlockScratch::sidechainR] : nullptr,
                                            scratch[BlockScratch::levelL], stereo ? scratch[BlockScratch::levelR] : nullptr,
                                            values.automaticRelease ? scratch[BlockScratch::rmsL] : nullptr,
                                            values.automaticRelease && stereo ? scratch[BlockScratch::rmsR] : nullptr };

    // The feedback type's side-chain hears the compressed signal: the envelope pass runs it.
    InputPass::process (left, right, values.sidechainBeforeEnvelope ? &lanes : nullptr, numSamples,
                        { audioPathFilter, driveStage, sidechainFilters, detector },
                        { values.transformerAmount, values.driveAmount, Stereo::of (drift.transformerDriftL, drift.transformerDriftR),
                          values.scales->transformerPreBlend,
                          { drift.driveDriftL, drift.driveDriftR, values.scales->driveBlend, values.scales->liftBlend },
                          values.sidechainHpfOn, values.peakBlend, Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                          values.followFast });
}
