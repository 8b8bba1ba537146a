#include "engine/CompressorEngine.h"

#include "engine/BlockGainComputer.h"
#include "engine/CompressorType.h"
#include "engine/DetailStage.h"
#include "engine/GainStage.h"
#include "engine/VectorPath.h"

#include <algorithm>

using namespace kiro::engine;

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

//==============================================================================
// Inline in runGainStage: what the automatic release takes from every block.
inline void CompressorEngine::accumulateProgramme (int numSamples, bool stereo, int programmeStart, bool separateRight,
                                                   const BlockStatistics& statistics) noexcept
{
    auto& autoRelease = envelopeStage.automaticRelease();
    autoRelease.beginBlock();

    if (autoReleaseOn && programmeStart < numSamples)
    {
        const auto* levelsL = scratch[BlockScratch::levelL];
        const auto* levelsR = stereo ? scratch[BlockScratch::levelR] : levelsL;
        // Over the whole block, the gain computer's deepest changes are the
        // programme's: both pass over NaNs and end at 0 or below. The right
        // changes are the left ones where the envelopes agree (or mono).
        const auto* changesDbL = scratch[BlockScratch::changeDbL];
        const auto changesDb = programmeStart == 0
                                 ? FloatLanes::of (statistics.minGainReductionDbL, statistics.minGainReductionDbR)
                                 : AutoRelease::deepestChangesOf (changesDbL, separateRight ? scratch[BlockScratch::changeDbR] : changesDbL,
                                                                  programmeStart, numSamples);
        autoRelease.accumulate (AutoRelease::largestLevelsOf (levelsL, levelsR, programmeStart, numSamples), changesDb);
    }

    autoRelease.endBlock (autoReleaseOn);
}

CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                 const BlockFlags& flags, const CompressorPathValues& values,
                                                                 const LinkingSwitch& linkingSwitch) noexcept
{
    const auto stereo = values.stereo;
    const auto detailActive = flags.detailActive;
    const auto typeOffsetDb = typeThresholdOffsetDb (values.type);
    auto* envelopesL = scratch[BlockScratch::envelopeL];
    auto* envelopesR = scratch[BlockScratch::envelopeR];

    // Per-sample thresholds and hard blends only where they ramp (the detail
    // stage reads the thresholds per sample).
    auto* thresholdsDb = values.thresholdDb.ramp != nullptr || detailActive ? scratch[BlockScratch::thresholdNowDb] : nullptr;
    auto* hardBlends = values.hardBlend.ramp != nullptr ? scratch[BlockScratch::hardBlendNow] : nullptr;

    if (thresholdsDb != nullptr)
    {
        // Copies the stores cannot reach: the loop then runs four samples at a time.
        const auto thresholds = values.thresholdDb;
        const auto driftDb = drift.thresholdOffsetDb;

        if (thresholds.ramp != nullptr)
            for (int n = 0; n < numSamples; ++n)
                thresholdsDb[n] = thresholds.ramp[n] + driftDb + typeOffsetDb;
        else
            std::fill (thresholdsDb, thresholdsDb + numSamples, thresholds.value + driftDb + typeOffsetDb);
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
                                 values.thresholdDb.value + drift.thresholdOffsetDb + typeOffsetDb, values.hardBlend.value };
    BlockGainComputer::Outputs outputs;
    outputs.changesDb = scratch[BlockScratch::changeDbL];
    outputs.gains = detailActive ? scratch[BlockScratch::gainL] : nullptr;
    outputs.gainStage[0] = { detailActive ? nullptr : left, detailStage.getGain (0) };
    outputs.gainStage[1] = { detailActive || ! stereo || separateRight ? nullptr : right, detailStage.getGain (1) };
    outputs.outputDrift = drift.outputDrift;
    const auto totalsL = computer.process (numSamples, values.type, outputs);
    auto totalsR = totalsL;

    if (separateRight)
    {
        computer.envelopes = envelopesR;
        computer.levelsDb = scratch[BlockScratch::levelDbR];
        outputs.changesDb = scratch[BlockScratch::changeDbR];
        outputs.gains = detailActive ? scratch[BlockScratch::gainR] : nullptr;
        outputs.gainStage[0] = { detailActive ? nullptr : right, detailStage.getGain (1) };
        computer.process (numSamples, values.type, outputs);
        totalsR = BlockGainComputer::takeFirstWhereEnvelopesAgree (envelopesL, envelopesR, scratch[BlockScratch::changeDbL],
                                                                   scratch[BlockScratch::changeDbR], numSamples);
    }

    auto statistics = BlockStatistics::of (totalsL, totalsR);

    if (! stereo)
        statistics.copyLeftToRight();

    const auto switchesInBlock = linkingSwitch.sample >= 0 && linkingSwitch.sample < numSamples;

    if (detailActive)
        runDetail (left, right, numSamples, values, linkingSwitch, separateRight);
    else if (stereo && switchesInBlock)
        detailStage.carryOverLinking (linkingSwitch.toDualMono);

    // A switch of linking restarts the automatic release's statistics there.
    accumulateProgramme (numSamples, stereo, switchesInBlock ? linkingSwitch.sample : 0, separateRight, statistics);
    return statistics;
}

void CompressorEngine::computeDetailLevels (int numSamples, bool separateRight) noexcept
{
    // Four samples at a time; the gain computer padded the envelopes.
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* levelsDbL = scratch[BlockScratch::detailLevelDbL];
    auto* levelsDbR = scratch[BlockScratch::detailLevelDbR];

    runVectorised<WideRounding::asBaseline> ([&]
    {
        for (int n = 0; n < numSamples; n += 4)
        {
            detailLevelDb (FloatLanes::load (envelopesL + n)).store (levelsDbL + n);
            if (separateRight)
                detailLevelDb (FloatLanes::load (envelopesR + n)).store (levelsDbR + n);
        }
    });
}

//==============================================================================
void CompressorEngine::runDetail (float* left, float* right, int numSamples, const CompressorPathValues& values,
                                  const LinkingSwitch& linkingSwitch, bool separateRight) noexcept
{
    const auto stereo = values.stereo;
    const auto* changesDbL = scratch[BlockScratch::changeDbL];
    // The right changes: the left ones where the envelopes agree (or mono).
    const auto* changesDbR = separateRight ? scratch[BlockScratch::changeDbR] : changesDbL;

    // The feedback type's envelope pass has their levels already, which the
    // detail stage takes as they are: they differ from its own conversion
    // only by rounding and by a floor of -100 dB, far below where its curve
    // and switch stop changing.
    if (values.sidechainBeforeEnvelope)
        computeDetailLevels (numSamples, separateRight);

    runDetailValues (numSamples, stereo, linkingSwitch, changesDbL, changesDbR, separateRight, ! values.sidechainBeforeEnvelope);

    // Then the gains that go with the values.
    const auto* gainsL = scratch[BlockScratch::gainL];
    const GainStage gainStage { gainsL, separateRight ? scratch[BlockScratch::gainR] : gainsL,
                                scratch[BlockScratch::detailValueDbL], scratch[BlockScratch::detailValueDbR],
                                detailStage.getGain (0), detailStage.getGain (1), drift.outputDrift };
    gainStage.process (left, stereo ? right : nullptr, numSamples);
    detailStage.updateGains (channelLinking (stereo, ! dualMonoSwitch.isDualMono()));
}

void CompressorEngine::runDetailValues (int numSamples, bool stereo, const LinkingSwitch& linkingSwitch,
                                        const float* changesDbL, const float* changesDbR, bool separateRight,
                                        bool levelsFromEnvelopePass) noexcept
{
    const auto* levelsDbL = scratch[levelsFromEnvelopePass ? BlockScratch::levelDbL : BlockScratch::detailLevelDbL];
    const auto* levelsDbR = scratch[levelsFromEnvelopePass ? BlockScratch::levelDbR : BlockScratch::detailLevelDbR];
    const DetailStage::Run run { scratch[BlockScratch::thresholdNowDb],
                                 { levelsDbL, separateRight ? levelsDbR : levelsDbL },
                                 { changesDbL, changesDbR },
                                 { scratch[BlockScratch::detailValueDbL], scratch[BlockScratch::detailValueDbR] } };

    // Values only; their gains follow with the gain stage.
    const auto stepValues = [&] (int begin, int end, bool linked)
    {
        const auto linking = channelLinking (stereo, linked);

        if (! detail.isRamping())
        {
            detailStage.stepValuesHeld (detail.next(), run, begin, end, linking);
            return;
        }

        for (int n = begin; n < end; ++n)
        {
            const float levelsDb[2] { run.levelsDb[0][n], run.levelsDb[1][n] };
            const float reductionsDb[2] { changesDbL[n], changesDbR[n] };
            detailStage.stepValues (detail.next(), run.thresholdsDb[n], levelsDb, reductionsDb, false, linking);
            run.valuesDb[0][n] = detailStage.getValueDb (0);
            run.valuesDb[1][n] = detailStage.getValueDb (1);
        }
    };

    // The linking as it was before a switch in this block, then what the
    // switch did to the detail state, at the same sample.
    const auto switchAt = linkingSwitch.sample >= 0 ? std::min (linkingSwitch.sample, numSamples) : numSamples;
    stepValues (0, switchAt, stereo && (linkingSwitch.sample >= 0 ? linkingSwitch.toDualMono : ! dualMonoSwitch.isDualMono()));

    if (switchAt == numSamples)
        return;

    if (stereo)
        detailStage.carryOverLinking (linkingSwitch.toDualMono);

    stepValues (switchAt, numSamples, stereo && ! linkingSwitch.toDualMono);
}
