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
CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                 const BlockFlags& flags, const CompressorPathValues& values,
                                                                 const LinkingSwitch& linkingSwitch) noexcept
{
    const auto stereo = values.stereo;
    const auto typeOffsetDb = typeThresholdOffsetDb (values.type);
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];

    // Per-sample thresholds and hard blends only where they ramp (the detail
    // stage reads the thresholds per sample).
    auto* thresholdsDb = values.thresholdDb.ramp != nullptr || flags.detailActive ? scratch[BlockScratch::thresholdNowDb] : nullptr;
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
    // runs in the same pass.
    const auto separateRight = stereo && envelopesDiffer (envelopesL, envelopesR, numSamples);
    const auto levelsKnown = ! values.sidechainBeforeEnvelope; // the feedback type's envelope pass had them
    const auto steadyThresholdDb = values.thresholdDb.value + drift.thresholdOffsetDb + typeOffsetDb;
    const auto computer = [&] (BlockScratch::Lane envelopes, BlockScratch::Lane levelsDb)
    {
        return BlockGainComputer { scratch[envelopes], scratch[levelsDb], levelsKnown, thresholdsDb, hardBlends,
                                   steadyThresholdDb, values.hardBlend.value };
    };
    const auto outputsFor = [&] (int channel, float* samples, bool rightShares)
    {
        BlockGainComputer::Outputs outputs;
        outputs.changesDb = scratch[channel == 0 ? BlockScratch::changeDbL : BlockScratch::changeDbR];
        outputs.gains = flags.detailActive ? scratch[channel == 0 ? BlockScratch::gainL : BlockScratch::gainR] : nullptr;

        if (! flags.detailActive)
            outputs.gainStage[0] = { samples, detailStage.getGain (channel) };
        if (! flags.detailActive && rightShares)
            outputs.gainStage[1] = { right, detailStage.getGain (1) };

        outputs.outputDrift = drift.outputDrift;
        return outputs;
    };

    const auto totalsL = computer (BlockScratch::envelopeL, BlockScratch::levelDbL)
                             .process (numSamples, values.type, outputsFor (0, left, stereo && ! separateRight));
    auto totalsR = totalsL;

    if (separateRight)
    {
        computer (BlockScratch::envelopeR, BlockScratch::levelDbR).process (numSamples, values.type, outputsFor (1, right, false));
        totalsR = BlockGainComputer::takeFirstWhereEnvelopesAgree (envelopesL, envelopesR, scratch[BlockScratch::changeDbL],
                                                                   scratch[BlockScratch::changeDbR], numSamples);
    }

    auto statistics = BlockStatistics::of (totalsL, totalsR);

    if (! stereo)
        statistics.copyLeftToRight();

    runDetailAndProgramme (numSamples, flags, values, linkingSwitch, separateRight, statistics);

    if (! flags.detailActive)
        return statistics;

    const auto* gainsL = scratch[BlockScratch::gainL];
    const GainStage gainStage { gainsL, separateRight ? scratch[BlockScratch::gainR] : gainsL,
                                scratch[BlockScratch::detailValueDbL], scratch[BlockScratch::detailValueDbR],
                                detailStage.getGain (0), detailStage.getGain (1), drift.outputDrift };
    gainStage.process (left, stereo ? right : nullptr, numSamples);
    detailStage.updateGains (channelLinking (stereo, ! dualMonoSwitch.isDualMono()));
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
void CompressorEngine::runDetailAndProgramme (int numSamples, const BlockFlags& flags, const CompressorPathValues& values,
                                              const LinkingSwitch& linkingSwitch, bool separateRight,
                                              const BlockStatistics& statistics) noexcept
{
    const auto stereo = values.stereo;
    const auto* changesDbL = scratch[BlockScratch::changeDbL];
    // The right changes: the left ones where the envelopes agree (or mono).
    const auto* changesDbR = separateRight ? scratch[BlockScratch::changeDbR] : changesDbL;
    const auto switchesInBlock = linkingSwitch.sample >= 0 && linkingSwitch.sample < numSamples;

    // The feedback type's envelope pass has their levels already, which the
    // detail stage takes as they are: they differ from its own conversion
    // only by rounding and by a floor of -100 dB, far below where its curve
    // and switch stop changing.
    if (flags.detailActive && values.sidechainBeforeEnvelope)
        computeDetailLevels (numSamples, separateRight);

    if (flags.detailActive)
        runDetailValues (numSamples, stereo, linkingSwitch, changesDbL, changesDbR, separateRight, ! values.sidechainBeforeEnvelope);
    else if (stereo && switchesInBlock)
        detailStage.carryOverLinking (linkingSwitch.toDualMono);

    // A switch of linking restarts the automatic release's statistics there.
    auto& autoRelease = envelopeStage.automaticRelease();
    const auto programmeStart = switchesInBlock ? linkingSwitch.sample : 0;
    autoRelease.beginBlock();

    if (autoReleaseOn && programmeStart < numSamples)
    {
        const auto* levelsL = scratch[BlockScratch::levelL];
        const auto* levelsR = stereo ? scratch[BlockScratch::levelR] : levelsL;
        // Over the whole block, the gain computer's deepest changes are the
        // programme's: both pass over NaNs and end at 0 or below.
        const auto changesDb = programmeStart == 0
                                 ? FloatLanes::of (statistics.minGainReductionDbL, statistics.minGainReductionDbR)
                                 : AutoRelease::deepestChangesOf (changesDbL, changesDbR, programmeStart, numSamples);
        autoRelease.accumulate (AutoRelease::largestLevelsOf (levelsL, levelsR, programmeStart, numSamples), changesDb);
    }

    autoRelease.endBlock (autoReleaseOn);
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
