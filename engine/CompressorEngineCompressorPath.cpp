#include "engine/CompressorEngine.h"

#include "engine/BlockGainComputer.h"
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

namespace
{
/** Whether the two envelopes differ anywhere in the block. */
bool envelopesDiffer (const float* envelopesL, const float* envelopesR, int numSamples) noexcept
{
    const auto quads = numSamples & ~3;

    for (int n = 0; n < quads; n += 4)
        if (! FloatLanes::allOf (FloatLanes::equal (FloatLanes::load (envelopesL + n), FloatLanes::load (envelopesR + n))))
            return true;

    for (int n = quads; n < numSamples; ++n)
        if (envelopesR[n] != envelopesL[n])
            return true;

    return false;
}
} // namespace

inline void CompressorEngine::runPostStages (float* left, float* right, int numSamples, const BlockPlan& values) noexcept
{
    transformerStage.process (left, right, numSamples, values.transformerAmount, values.driveAmount,
                              values.scales->transformerDepth);
    toneBanks.process (left, right, numSamples);
}

//==============================================================================
// Inline in runGainStage: what the automatic release takes from every block.
inline void CompressorEngine::accumulateProgramme (int numSamples, bool stereo, int programmeStart, bool separateRight,
                                                   const BlockStatistics& statistics) noexcept
{
    auto& autoRelease = envelopeStage.automaticRelease();

    if (! autoReleaseOn || programmeStart >= numSamples)
    {
        autoRelease.beginBlock();
        autoRelease.endBlock (autoReleaseOn);
        return;
    }

    const auto* levelsL = scratch[BlockScratch::levelL];
    const auto* levelsR = stereo ? scratch[BlockScratch::levelR] : levelsL;
    const auto levels = AutoRelease::largestLevelsOf (levelsL, levelsR, programmeStart, numSamples);
    // Over the whole block, the gain computer's deepest changes are the
    // programme's: both pass over NaNs and end at 0 or below. The right
    // changes are the left ones where the envelopes agree (or mono).
    const auto* changesDbL = scratch[BlockScratch::changeDbL];
    const auto changesDb = programmeStart == 0
                             ? FloatLanes::of (statistics.minGainReductionDbL, statistics.minGainReductionDbR)
                             : AutoRelease::deepestChangesOf (changesDbL, separateRight ? scratch[BlockScratch::changeDbR] : changesDbL,
                                                              programmeStart, numSamples);

    // Begun after the calls, so that the block's statistics stay in registers.
    autoRelease.beginBlock();
    autoRelease.accumulate (levels, changesDb);
    autoRelease.endBlock (true);
}

// Inline in runCompressorLoop, its one caller.
inline CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                        const BlockPlan& values,
                                                                        const LinkingSwitch& linkingSwitch) noexcept
{
    const auto stereo = values.stereo;
    const auto detailActive = values.detailActive;
    auto* envelopesL = scratch[BlockScratch::envelopeL];
    auto* envelopesR = scratch[BlockScratch::envelopeR];

    // Per-sample thresholds and hard blends only where they ramp (the detail
    // stage reads the thresholds per sample).
    auto* thresholdsDb = values.thresholdDb.ramp != nullptr || detailActive ? scratch[BlockScratch::thresholdNowDb] : nullptr;
    auto* hardBlends = values.hardBlend.ramp != nullptr ? scratch[BlockScratch::hardBlendNow] : nullptr;

    if (thresholdsDb != nullptr)
    {
        const auto& thresholds = values.thresholdDb;

        if (thresholds.ramp != nullptr)
            std::copy (thresholds.ramp, thresholds.ramp + numSamples, thresholdsDb);
        else
            std::fill (thresholdsDb, thresholdsDb + numSamples, thresholds.value);
    }

    if (hardBlends != nullptr)
        std::copy (values.hardBlend.ramp, values.hardBlend.ramp + numSamples, hardBlends);

    // The gain computer first, for the whole block. The right channel's only
    // where the envelopes differ somewhere. Without detail the gain stage
    // runs in the same pass, for both channels where they share the gains.
    const auto separateRight = stereo && envelopesDiffer (envelopesL, envelopesR, numSamples);
    BlockGainComputer computer { envelopesL, scratch[BlockScratch::levelDbL],
                                 ! values.sidechainBeforeEnvelope, // the feedback type's envelope pass had them
                                 thresholdsDb, hardBlends,
                                 values.thresholdDb.value, values.hardBlend.value };
    BlockGainComputer::Outputs outputs;
    outputs.changesDb = scratch[BlockScratch::changeDbL];
    outputs.gains = detailActive ? scratch[BlockScratch::gainL] : nullptr;
    outputs.gainStage[0] = { detailActive ? nullptr : left, detailStage.getGain (0) };
    outputs.gainStage[1] = { detailActive || ! stereo || separateRight ? nullptr : right, detailStage.getGain (1) };
    outputs.outputDrift = drift.outputDrift;
    const auto totalsL = computer.process (numSamples, values.type, outputs);
    // A mono block's right channel is its left one, as is a stereo block's
    // that shares the left gains (one channel's sum is its sum of the larger).
    auto statistics = BlockStatistics::of (totalsL, totalsL);

    if (separateRight)
    {
        computer.envelopes = envelopesR;
        computer.levelsDb = scratch[BlockScratch::levelDbR];
        outputs.changesDb = scratch[BlockScratch::changeDbR];
        outputs.gains = detailActive ? scratch[BlockScratch::gainR] : nullptr;
        outputs.gainStage[0] = { detailActive ? nullptr : right, detailStage.getGain (1) };
        computer.process (numSamples, values.type, outputs);
        statistics = BlockStatistics::of (totalsL, BlockGainComputer::takeFirstWhereEnvelopesAgree (
                                                       envelopesL, envelopesR, scratch[BlockScratch::changeDbL],
                                                       scratch[BlockScratch::changeDbR], numSamples));
    }

    const auto switchesInBlock = linkingSwitch.sample >= 0 && linkingSwitch.sample < numSamples;

    if (detailActive)
        runDetail (left, right, numSamples, values, linkingSwitch, separateRight);
    else if (stereo && switchesInBlock)
        detailStage.carryOverLinking (linkingSwitch.toDualMono);

    // A switch of linking restarts the automatic release's statistics there.
    accumulateProgramme (numSamples, stereo, switchesInBlock ? linkingSwitch.sample : 0, separateRight, statistics);
    return statistics;
}

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runCompressorLoop (float* left, float* right, int numSamples,
                                                                      const BlockPlan& values) noexcept
{
    runInputStages (left, right, numSamples, values);
    const auto linkingSwitch = runEnvelopeStage (left, right, numSamples, values);
    const auto statistics = runGainStage (left, right, numSamples, values, linkingSwitch);
    runPostStages (left, right, numSamples, values);
    return statistics;
}
