#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/DetailStage.h"
#include "engine/GainComputer.h"

#include <algorithm>

using namespace kiro::engine;

//==============================================================================
void CompressorEngine::runGainComputer (float* channelEnvelopes, float* levelsDb, float* gains, float* changesDb, int numSamples,
                                        const CompressorPathValues& values) noexcept
{
    // The lanes past the block's end repeat its last sample.
    const auto padded = (numSamples + 3) & ~3;
    auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    auto* hardBlends = scratch[BlockScratch::hardBlendNow];
    const auto levelsKnown = ! values.sidechainBeforeEnvelope; // the envelope stage had them for the feedback

    for (int n = 0; n < numSamples; ++n)
        hardBlends[n] = values.hardBlend[n];

    for (int n = numSamples; n < padded; ++n)
    {
        thresholdsDb[n] = thresholdsDb[numSamples - 1];
        hardBlends[n] = hardBlends[numSamples - 1];
        channelEnvelopes[n] = channelEnvelopes[numSamples - 1];
        levelsDb[n] = levelsDb[numSamples - 1];
    }

    for (int n = 0; n < padded; n += 4)
    {
        const auto levelDb = levelsKnown ? FloatLanes::load (levelsDb + n) : gainComputerLevelDb (FloatLanes::load (channelEnvelopes + n));
        const auto result = gainComputerResult (levelDb, FloatLanes::load (thresholdsDb + n), FloatLanes::load (hardBlends + n),
                                                values.type);
        result.gain.store (gains + n);
        result.changeDb.store (changesDb + n);
    }
}

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                 const BlockFlags& flags, const CompressorPathValues& values,
                                                                 const LinkingSwitch& linkingSwitch) noexcept
{
    // The gain computer, the detail stage's conversions and the gain stage
    // run four samples at a time; only the detail slew and the statistics go
    // sample by sample.
    BlockStatistics statistics;
    const auto stereo = values.stereo;
    const auto type = values.type;
    const auto typeOffsetDb = typeThresholdOffsetDb (type);
    const auto* levelsL = scratch[BlockScratch::levelL];
    const auto* levelsR = scratch[BlockScratch::levelR];
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    auto* gainsL = scratch[BlockScratch::gainL];
    auto* gainsR = scratch[BlockScratch::gainR];
    auto* changesDbL = scratch[BlockScratch::changeDbL];
    auto* changesDbR = scratch[BlockScratch::changeDbR];

    for (int n = 0; n < numSamples; ++n)
        thresholdsDb[n] = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;

    // The gain computer first, four samples at a time: no sample depends on
    // another. The right channel's only where the envelopes differ somewhere.
    auto separateRight = false;
    for (int n = 0; stereo && n < numSamples && ! separateRight; ++n)
        separateRight = envelopesR[n] != envelopesL[n];

    runGainComputer (scratch[BlockScratch::envelopeL], scratch[BlockScratch::levelDbL], gainsL, changesDbL, numSamples, values);
    if (separateRight)
        runGainComputer (scratch[BlockScratch::envelopeR], scratch[BlockScratch::levelDbR], gainsR, changesDbR, numSamples, values);

    // The detail stage's levels, likewise.
    auto* detailLevelsDbL = scratch[BlockScratch::detailLevelDbL];
    auto* detailLevelsDbR = separateRight ? scratch[BlockScratch::detailLevelDbR] : detailLevelsDbL;
    auto* detailValuesDbL = scratch[BlockScratch::detailValueDbL];
    auto* detailValuesDbR = scratch[BlockScratch::detailValueDbR];

    if (flags.detailActive)
    {
        for (int n = 0; n < numSamples; n += 4)
        {
            detailLevelDb (FloatLanes::load (envelopesL + n)).store (detailLevelsDbL + n);
            if (separateRight)
                detailLevelDb (FloatLanes::load (envelopesR + n)).store (detailLevelsDbR + n);
        }
    }

    // The linking as it was before a switch in this block.
    auto linked = stereo && (linkingSwitch.sample >= 0 ? linkingSwitch.toDualMono : ! dualMonoSwitch.isDualMono());
    autoRelease.beginBlock();

    for (int n = 0; n < numSamples; ++n)
    {
        const auto thr = thresholdsDb[n];

        if (n == linkingSwitch.sample)
        {
            // What the switch did to the detail state and the statistics, at the same sample.
            linked = stereo && ! linkingSwitch.toDualMono;
            if (stereo)
                detailStage.carryOverLinking (linkingSwitch.toDualMono);
            autoRelease.beginBlock();
        }

        const float envelopeNow[2] { envelopesL[n], envelopesR[n] };

        // The gain reduction in dB is the computer's own change: the same
        // value as the dB of the gain, without converting back.
        const auto shared = ! stereo || envelopeNow[1] == envelopeNow[0];
        const auto reductionDbL = changesDbL[n];
        const auto reductionDbR = shared ? reductionDbL : changesDbR[n];

        // Detail values; their gains follow with the gain stage below.
        if (flags.detailActive)
        {
            const float reductionsDb[2] { reductionDbL, reductionDbR };
            const float levelsDb[2] { detailLevelsDbL[n], detailLevelsDbR[n] };
            detailStage.stepValues (detail.next(), thr, levelsDb, reductionsDb, shared,
                                    channelLinking (stereo, linked));
            detailValuesDbL[n] = detailStage.getValueDb (0);
            detailValuesDbR[n] = detailStage.getValueDb (1);
        }

        // Statistics
        statistics.minGainReductionDbL = std::min (statistics.minGainReductionDbL, reductionDbL);
        statistics.minGainReductionDbR = std::min (statistics.minGainReductionDbR, reductionDbR);
        statistics.reductionSumL += std::max (-reductionDbL, 0.0f);
        statistics.reductionSumR += std::max (-reductionDbR, 0.0f);
        statistics.reductionSumMax += std::max (std::max (-reductionDbL, -reductionDbR), 0.0f);

        if (autoReleaseOn)
        {
            const auto levelL = levelsL[n];
            autoRelease.accumulate (levelL, stereo ? levelsR[n] : levelL, reductionDbL, reductionDbR);
        }
    }

    autoRelease.endBlock (autoReleaseOn);

    // Gain stage: v x gain x detail gain x output drift, four samples at a time.
    // The detail gains are detailGainFromDb of the values (the left one for
    // both channels when mono), as the detail stage itself would take them.
    const auto* rightGains = separateRight ? gainsR : gainsL;
    const auto outputDrift = drift.outputDrift;
    const auto gainStage = [&] (auto v, auto gain, auto detailGain) { return v * gain * detailGain * outputDrift; };
    const auto detailGain = [&] (const float* valuesDb, int n, int channel)
    {
        return flags.detailActive ? detailGainFromDb (valuesDb[n]) : detailStage.getGain (channel);
    };
    const auto quads = numSamples & ~3;

    const auto detailGains = [&] (const float* valuesDb, int n, int channel)
    {
        return flags.detailActive ? detailGainFromDb (FloatLanes::load (valuesDb + n))
                                  : FloatLanes::all (detailStage.getGain (channel));
    };

    for (int n = 0; n < quads; n += 4)
    {
        // Both channels read before either is written: a host's channels may
        // lie a multiple of 4 kB apart, and a read that follows a write at
        // such a distance stalls.
        const auto vL = FloatLanes::load (left + n);
        const auto vR = stereo ? FloatLanes::load (right + n) : vL;
        const auto yL = gainStage (vL, FloatLanes::load (gainsL + n), detailGains (detailValuesDbL, n, 0));

        if (stereo)
            gainStage (vR, FloatLanes::load (rightGains + n), detailGains (detailValuesDbR, n, 1)).store (right + n);

        yL.store (left + n);
    }

    for (int n = quads; n < numSamples; ++n)
    {
        left[n] = gainStage (left[n], gainsL[n], detailGain (detailValuesDbL, n, 0));
        if (stereo)
            right[n] = gainStage (right[n], rightGains[n], detailGain (detailValuesDbR, n, 1));
    }

    if (flags.detailActive)
        detailStage.updateGains (channelLinking (stereo, linked));

    if (! stereo)
    {
        statistics.minGainReductionDbR = statistics.minGainReductionDbL;
        statistics.reductionSumR = statistics.reductionSumL;
        statistics.reductionSumMax = statistics.reductionSumL;
    }

    return statistics;
}

