#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EnvelopeSettings.h"
#include "engine/EnvelopeSources.h"
#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

using namespace kiro::engine;

// The envelope pass: the envelopes from the side-chain values the input
// stages kept, or, for the feedback type, from its own side-chain sample by
// sample. A change of linking splits the block into two runs at its sample.

CompressorEngine::LinkingSwitch CompressorEngine::runEnvelopeStage (const float* left, const float* right, int numSamples,
                                                                   const BlockPlan& values) noexcept
{
    // The feedback type's side-chain hears the gain of the envelopes before each sample.
    auto feedbackLevelDb = values.sidechainBeforeEnvelope ? Stereo::all (0.0f) : gainComputerLevelDb (envelopeStage.current());

    const auto run = [this, left, right, &values, &feedbackLevelDb] (int begin, int end)
    {
        const auto linking = channelLinking (values.stereo, ! dualMonoSwitch.isDualMono());

        runVectorised ([this, left, right, &values, &feedbackLevelDb, begin, end, linking]
        {
            auto* envelopesL = scratch[BlockScratch::envelopeL];
            auto* envelopesR = scratch[BlockScratch::envelopeR];
            EnvelopeSettings settings ({ values.thresholdDb, values.peakBlend, drift.releaseDrift, releaseSmoothing,
                                         values.attackCoefficient, values.attackPerSample, values.type, sampleRate },
                                       releaseMs, smoothedReleaseMs, sampleAttackCache);

            if (values.sidechainBeforeEnvelope)
            {
                KeptSidechain kept (scratch, values.stereo);
                envelopeStage.process (kept, settings, linking, values.automaticRelease, envelopesL, envelopesR, begin, end);
            }
            else
            {
                FeedbackSidechain feedback (sidechainFilters, detector,
                                            { left, right, values.hardBlend, values.sidechainHpfOn,
                                              Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR), values.followFast,
                                              values.type },
                                            feedbackLevelDb, scratch);
                envelopeStage.process (feedback, settings, linking, values.automaticRelease, envelopesL, envelopesR, begin, end);
                feedbackLevelDb = feedback.finish();
            }
        });
    };

    // The linking switch is due at one sample of the block at most.
    const auto switchSample = dualMonoSwitch.advance (numSamples);

    if (switchSample < 0)
    {
        run (0, numSamples);
        return {};
    }

    run (0, switchSample);
    const LinkingSwitch linkingSwitch { switchSample, dualMonoSwitch.getPendingTarget() };
    envelopeStage.switchLinking (linkingSwitch.toDualMono, values.stereo);
    dualMonoSwitch.commit();
    run (switchSample, numSamples);
    return linkingSwitch;
}
