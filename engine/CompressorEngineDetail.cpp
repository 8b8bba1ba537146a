#include "engine/CompressorEngine.h"

#include "engine/DetailStage.h"
#include "engine/GainStage.h"
#include "engine/VectorPath.h"

#include <algorithm>

using namespace kiro::engine;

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
void CompressorEngine::runDetail (float* left, float* right, int numSamples, const BlockPlan& values,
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
    const auto lastDetailGains = gainStage.process (left, stereo ? right : nullptr, numSamples);
    const auto linking = channelLinking (stereo, ! dualMonoSwitch.isDualMono());

    // The gain stage's last detail gains are those of the values the detail
    // stage ended on: no exp of its own.
    if (numSamples > 0)
        detailStage.takeGains (lastDetailGains, linking);
    else
        detailStage.updateGains (linking);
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
