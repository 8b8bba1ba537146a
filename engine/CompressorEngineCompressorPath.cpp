#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/VectorPath.h"

#include <algorithm>

using namespace kiro::engine;

// The compressor path runs as four passes over the block, each a short loop
// that keeps its states in registers: the input stages (and, for all types but
// the feedback one, the side-chain and detectors) for both channels at once;
// the envelopes, whose chain from sample to sample is all that must run one
// sample at a time; the gain computer (four samples at a time), detail,
// statistics and the gain; and the stages after the gain. Each smoother is
// stepped once per sample and its values kept for the later passes.

CompressorEngine::BlockStatistics CompressorEngine::runCompressorLoop (float* left, float* right, int numSamples,
                                                                      const BlockFlags& flags) noexcept
{
    // Built in one go: filled field by field after a default construction,
    // the compiler first clears the whole struct.
    const auto take = [this, numSamples] (auto& smoother, BlockScratch::Lane lane)
    { return BlockRamp::take (smoother, scratch[lane], numSamples); };
    const auto takeIf = [&take] (bool active, auto& smoother, BlockScratch::Lane lane)
    { return active ? take (smoother, lane) : BlockRamp::steady (0.0f); };

    // Once a drive ramp ends inside the block, the rest of the block uses
    // the reached value, not the one the block started with.
    const CompressorPathValues values {
        right != nullptr,
        activeType,
        activeType == 3 && autoReleaseOn,
        drive.isRamping(),
        activeType != feedbackCompressorType,
        activeScales,
        take (inputGain, BlockScratch::inputGain),
        takeIf (flags.driveActive, drive, BlockScratch::driveAmount),
        takeIf (flags.transformerActive, transformerAmount, BlockScratch::transformerAmount),
        take (peakBlend, BlockScratch::peakBlend),
        takeIf (flags.sidechainHpfActive, sidechainHpfOn, BlockScratch::sidechainHpfOn),
        take (thresholdDb, BlockScratch::thresholdDb),
        take (hardBlend, BlockScratch::hardBlend),
    };

    runInputStages (left, right, numSamples, values);
    const auto linkingSwitch = runEnvelopeStage (left, right, numSamples, values);
    const auto statistics = runGainStage (left, right, numSamples, flags, values, linkingSwitch);
    runPostStages (left, right, numSamples, flags, values);
    return statistics;
}

//==============================================================================
namespace
{
/** The transformer's post-stage over a block with held values, both channels
    in one loop, four samples at a time: each channel's run of dependent steps
    overlaps the other's. */
void transformerPostStage (float* left, float* right, int numSamples, float amount, const TransformerValues& values) noexcept
{
    runVectorised<WideRounding::asBaseline> ([left, right, numSamples, amount, values]
    {
        // Copies the stores cannot reach stay in registers.
        auto* const l = left;
        auto* const r = right;
        const auto count = numSamples;
        const auto a = amount;
        const auto held = values;
        auto n = 0;

        for (; n + 4 <= count; n += 4)
        {
            const auto x = FloatLanes::load (l + n);
            if (r != nullptr)
                TransformerStage::postStage (FloatLanes::load (r + n), a, held).store (r + n);
            TransformerStage::postStage (x, a, held).store (l + n);
        }

        for (; n < count; ++n)
        {
            l[n] = TransformerStage::postStage (l[n], a, held);
            if (r != nullptr)
                r[n] = TransformerStage::postStage (r[n], a, held);
        }
    });
}

/** The transformer's post-stage while the drive or the transformer ramps,
    sample by sample. Kept out of line: inlined, its set-up would be paid by
    every block. */
[[gnu::noinline]] void rampingTransformerPostStage (float* left, float* right, int numSamples, bool driveOrTransformerRamping,
                                  const BlockRamp& amount, const BlockRamp& driveAmount, float depthScale,
                                  const TransformerValues& blockValues) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto trafo = amount[n];

        if (trafo > amountActivityFloor)
        {
            const auto transformerValues = driveOrTransformerRamping
                                             ? TransformerStage::valuesFor (driveAmount[n], trafo, depthScale)
                                             : blockValues;
            left[n] = TransformerStage::postStage (left[n], trafo, transformerValues);
            if (right != nullptr)
                right[n] = TransformerStage::postStage (right[n], trafo, transformerValues);
        }
    }
}
} // namespace

void CompressorEngine::runPostStages (float* left, float* right, int numSamples, const BlockFlags& flags,
                                      const CompressorPathValues& values) noexcept
{
    // The transformer's post-stage has no memory, so it runs over the whole
    // block before the tone banks do.
    const auto& amount = values.transformerAmount;

    if (amount.ramp == nullptr && ! flags.driveOrTransformerRamping)
    {
        if (amount.value > amountActivityFloor)
            transformerPostStage (left, right, numSamples, amount.value, transformerStage.getBlockValues());
    }
    else
    {
        rampingTransformerPostStage (left, right, numSamples, flags.driveOrTransformerRamping, amount, values.driveAmount,
                                     values.scales->transformerDepth, transformerStage.getBlockValues());
    }

    toneBanks.process (left, right, numSamples);
}
