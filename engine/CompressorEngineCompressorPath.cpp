#include "engine/CompressorEngine.h"

#include "engine/BlockGainComputer.h"
#include "engine/DetailStage.h"
#include "engine/GainStage.h"

using namespace kiro::engine;

// The compressor path in signal order, each stage over the whole block with
// the settings the block plan holds: the input stages (and, for all types but
// the feedback one, the side-chain and detectors), the envelopes, the gain
// computer, the detail stage and the gain, then the stages after the gain.

// What the automatic release takes from the block, from the sample on at
// which a switch of linking restarted its statistics.
inline void CompressorEngine::keepProgrammeStatistics (int numSamples, bool stereo, int programmeStart,
                                                       bool separateRight, const BlockStatistics& statistics) noexcept
{
    auto& autoRelease = envelopeStage.automaticRelease();
    autoRelease.clearStatistics();

    if (autoReleaseOn && programmeStart < numSamples)
    {
        const auto* levelsL = scratch[BlockScratch::levelL];
        const auto levels = AutoRelease::largestLevelsOf (levelsL, stereo ? scratch[BlockScratch::levelR] : levelsL,
                                                          programmeStart, numSamples);

        // Over the whole block, the gain computer's deepest changes are the
        // programme's: both pass over NaNs and end at 0 or below. The right
        // changes are the left ones where the envelopes agree (or mono).
        const auto* changesDbL = scratch[BlockScratch::changeDbL];
        const auto changesDb = programmeStart == 0
                                 ? FloatLanes::of (statistics.minGainReductionDbL, statistics.minGainReductionDbR)
                                 : AutoRelease::deepestChangesOf (changesDbL, separateRight ? scratch[BlockScratch::changeDbR] : changesDbL,
                                                                  programmeStart, numSamples);
        autoRelease.keepStatistics (levels, changesDb);
    }
}

inline void CompressorEngine::runDetailStage (const BlockPlan& plan, int numSamples, const LinkingSwitch& linkingSwitch,
                                              bool separateRight) noexcept
{
    // The feedback type's envelope pass has their levels already, which the
    // detail stage takes as they are: they differ from its own conversion
    // only by rounding and by a floor of -100 dB, far below where its curve
    // and switch stop changing.
    const auto levelsKnown = ! plan.sidechainBeforeEnvelope;
    auto* levelsDbL = scratch[levelsKnown ? BlockScratch::levelDbL : BlockScratch::detailLevelDbL];
    auto* levelsDbR = scratch[levelsKnown ? BlockScratch::levelDbR : BlockScratch::detailLevelDbR];

    if (! levelsKnown)
    {
        DetailStage::levelsOf (scratch[BlockScratch::envelopeL], levelsDbL, numSamples);
        if (separateRight)
            DetailStage::levelsOf (scratch[BlockScratch::envelopeR], levelsDbR, numSamples);
    }

    // The right changes and levels are the left ones where the envelopes agree (or mono).
    const auto* changesDbL = scratch[BlockScratch::changeDbL];
    const DetailStage::Run run { plan.thresholdDb,
                                 { levelsDbL, separateRight ? levelsDbR : levelsDbL },
                                 { changesDbL, separateRight ? scratch[BlockScratch::changeDbR] : changesDbL },
                                 { scratch[BlockScratch::detailValueDbL], scratch[BlockScratch::detailValueDbR] } };

    // The linking as it was before a switch in this block, then what the switch made of it.
    const auto switches = linkingSwitch.sample >= 0;
    const auto linkedBefore = switches ? linkingSwitch.toDualMono : ! dualMonoSwitch.isDualMono();
    detailStage.process (run, numSamples, plan.detail, channelLinking (plan.stereo, linkedBefore), linkingSwitch.sample,
                         channelLinking (plan.stereo, ! linkingSwitch.toDualMono));
}

// The gain computer, the detail stage and the gain stage, in signal order.
inline CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                        const BlockPlan& plan,
                                                                        const LinkingSwitch& linkingSwitch) noexcept
{
    const auto stereo = plan.stereo;
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];

    // The right channel's gains only where the envelopes can differ: linked
    // and mono runs give both channels one envelope. The feedback type's
    // envelope pass had the levels.
    const auto levelsKnown = ! plan.sidechainBeforeEnvelope;
    const auto separateRight = stereo && (dualMonoSwitch.isDualMono() || linkingSwitch.sample >= 0);
    const BlockGainComputer computer { plan.thresholdDb, plan.hardBlend, plan.type };
    const auto totalsL = computer.process (envelopesL, levelsKnown ? scratch[BlockScratch::levelDbL] : nullptr,
                                           scratch[BlockScratch::gainL], scratch[BlockScratch::changeDbL], numSamples);

    // A mono block's right channel is its left one, as is a stereo block's
    // that shares the left gains (one channel's sum is its sum of the larger).
    auto statistics = BlockStatistics::of (totalsL, totalsL);

    if (separateRight)
    {
        computer.process (envelopesR, levelsKnown ? scratch[BlockScratch::levelDbR] : nullptr, scratch[BlockScratch::gainR],
                          scratch[BlockScratch::changeDbR], numSamples);
        statistics = BlockStatistics::of (totalsL, BlockGainComputer::takeFirstWhereEnvelopesAgree (
                                                       envelopesL, envelopesR, scratch[BlockScratch::changeDbL],
                                                       scratch[BlockScratch::changeDbR], numSamples));
    }

    // An inactive detail stage sits at its reset values, which a switch of linking carries over unchanged.
    if (plan.detailActive)
        runDetailStage (plan, numSamples, linkingSwitch, separateRight);

    const auto detailValuesDb = [this, &plan] (BlockScratch::Lane lane) { return plan.detailActive ? scratch[lane] : nullptr; };
    GainStage::process ({ left, scratch[BlockScratch::gainL], detailValuesDb (BlockScratch::detailValueDbL), detailStage.getGain (0) },
                        { stereo ? right : nullptr, scratch[separateRight ? BlockScratch::gainR : BlockScratch::gainL],
                          detailValuesDb (BlockScratch::detailValueDbR), detailStage.getGain (1) },
                        numSamples, drift.outputDrift);

    // A switch of linking restarts the automatic release's statistics there.
    const auto switchesInBlock = linkingSwitch.sample >= 0 && linkingSwitch.sample < numSamples;
    keepProgrammeStatistics (numSamples, stereo, switchesInBlock ? linkingSwitch.sample : 0, separateRight, statistics);
    return statistics;
}

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runCompressorLoop (float* left, float* right, int numSamples,
                                                                      const BlockPlan& plan) noexcept
{
    runInputStages (left, right, numSamples, plan);
    const auto linkingSwitch = runEnvelopeStage (left, right, numSamples, plan);
    const auto statistics = runGainStage (left, right, numSamples, plan, linkingSwitch);
    transformerStage.process (left, right, numSamples, plan.transformerAmount, plan.driveAmount, plan.scales->transformerDepth);
    toneBanks.process (left, right, numSamples);
    return statistics;
}
