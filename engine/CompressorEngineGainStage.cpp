#include "engine/CompressorEngine.h"

#include "engine/BlockGainComputer.h"
#include "engine/CompressorType.h"
#include "engine/DetailStage.h"
#include "engine/GainStage.h"

using namespace kiro::engine;

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                 const BlockFlags& flags, const CompressorPathValues& values,
                                                                 const LinkingSwitch& linkingSwitch) noexcept
{
    const auto stereo = values.stereo;
    const auto typeOffsetDb = typeThresholdOffsetDb (values.type);
    auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    auto* hardBlends = scratch[BlockScratch::hardBlendNow];
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];

    for (int n = 0; n < numSamples; ++n)
    {
        thresholdsDb[n] = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;
        hardBlends[n] = values.hardBlend[n];
    }

    // The gain computer first, for the whole block. The right channel's only
    // where the envelopes differ somewhere.
    auto separateRight = false;
    for (int n = 0; stereo && n < numSamples && ! separateRight; ++n)
        separateRight = envelopesR[n] != envelopesL[n];

    const auto levelsKnown = ! values.sidechainBeforeEnvelope; // the feedback type's envelope pass had them
    BlockGainComputer { scratch[BlockScratch::envelopeL], scratch[BlockScratch::levelDbL], levelsKnown, thresholdsDb, hardBlends }
        .process (numSamples, values.type, scratch[BlockScratch::gainL], scratch[BlockScratch::changeDbL]);

    if (separateRight)
        BlockGainComputer { scratch[BlockScratch::envelopeR], scratch[BlockScratch::levelDbR], levelsKnown, thresholdsDb, hardBlends }
            .process (numSamples, values.type, scratch[BlockScratch::gainR], scratch[BlockScratch::changeDbR]);

    if (flags.detailActive)
        computeDetailLevels (numSamples, separateRight);

    const auto statistics = runDetailAndStatistics (numSamples, flags, values, linkingSwitch, separateRight);

    const auto* gainsL = scratch[BlockScratch::gainL];
    const GainStage gainStage { gainsL, separateRight ? scratch[BlockScratch::gainR] : gainsL,
                                flags.detailActive ? scratch[BlockScratch::detailValueDbL] : nullptr,
                                flags.detailActive ? scratch[BlockScratch::detailValueDbR] : nullptr,
                                detailStage.getGain (0), detailStage.getGain (1), drift.outputDrift };
    gainStage.process (left, stereo ? right : nullptr, numSamples);

    if (flags.detailActive)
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

    for (int n = 0; n < numSamples; n += 4)
    {
        detailLevelDb (FloatLanes::load (envelopesL + n)).store (levelsDbL + n);
        if (separateRight)
            detailLevelDb (FloatLanes::load (envelopesR + n)).store (levelsDbR + n);
    }
}

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runDetailAndStatistics (int numSamples, const BlockFlags& flags,
                                                                           const CompressorPathValues& values,
                                                                           const LinkingSwitch& linkingSwitch,
                                                                           bool separateRight) noexcept
{
    BlockStatistics statistics;
    const auto stereo = values.stereo;
    const auto* levelsL = scratch[BlockScratch::levelL];
    const auto* levelsR = scratch[BlockScratch::levelR];
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];
    const auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    const auto* changesDbL = scratch[BlockScratch::changeDbL];
    const auto* changesDbR = scratch[BlockScratch::changeDbR];
    const auto* detailLevelsDbL = scratch[BlockScratch::detailLevelDbL];
    const auto* detailLevelsDbR = separateRight ? scratch[BlockScratch::detailLevelDbR] : detailLevelsDbL;
    auto* detailValuesDbL = scratch[BlockScratch::detailValueDbL];
    auto* detailValuesDbR = scratch[BlockScratch::detailValueDbR];
    auto& autoRelease = envelopeStage.automaticRelease();

    // The linking as it was before a switch in this block.
    auto linked = stereo && (linkingSwitch.sample >= 0 ? linkingSwitch.toDualMono : ! dualMonoSwitch.isDualMono());
    autoRelease.beginBlock();

    for (int n = 0; n < numSamples; ++n)
    {
        if (n == linkingSwitch.sample)
        {
            // What the switch did to the detail state and the statistics, at the same sample.
            linked = stereo && ! linkingSwitch.toDualMono;
            if (stereo)
                detailStage.carryOverLinking (linkingSwitch.toDualMono);
            autoRelease.beginBlock();
        }

        // The gain reduction in dB is the computer's own change: the same
        // value as the dB of the gain, without converting back.
        const auto shared = ! stereo || envelopesR[n] == envelopesL[n];
        const auto reductionDbL = changesDbL[n];
        const auto reductionDbR = shared ? reductionDbL : changesDbR[n];

        // Detail values; their gains follow with the gain stage.
        if (flags.detailActive)
        {
            const float reductionsDb[2] { reductionDbL, reductionDbR };
            const float levelsDb[2] { detailLevelsDbL[n], detailLevelsDbR[n] };
            detailStage.stepValues (detail.next(), thresholdsDb[n], levelsDb, reductionsDb, shared, channelLinking (stereo, linked));
            detailValuesDbL[n] = detailStage.getValueDb (0);
            detailValuesDbR[n] = detailStage.getValueDb (1);
        }

        statistics.add (reductionDbL, reductionDbR);

        if (autoReleaseOn)
            autoRelease.accumulate (levelsL[n], stereo ? levelsR[n] : levelsL[n], reductionDbL, reductionDbR);
    }

    autoRelease.endBlock (autoReleaseOn);

    if (! stereo)
        statistics.copyLeftToRight();

    return statistics;
}
