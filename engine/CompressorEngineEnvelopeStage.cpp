#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineMath.h"
#include "engine/GainComputer.h"

#include <optional>

using namespace kiro::engine;

namespace
{
/** The side-chain values that the input pass kept for the envelope pass. */
struct KeptSidechain
{
    const float* sidechainL;
    const float* sidechainR;
    const float* levelsL;
    const float* levelsR;
    const float* rmsL;
    const float* rmsR;

    /** Sample n's values; the RMS values only under the automatic release. */
    AutoRelease::Input at (int n, bool stereo, bool withRms, float releaseMs) const noexcept
    {
        const auto rmsNowL = withRms ? rmsL[n] : 0.0f;
        return { levelsL[n], stereo ? levelsR[n] : levelsL[n],
                 sidechainL[n], stereo ? sidechainR[n] : sidechainL[n],
                 rmsNowL, withRms ? (stereo ? rmsR[n] : rmsNowL) : 0.0f, releaseMs };
    }
};

/** The feedback type's side-chain: it hears the input through the gain of
    the previous sample. Both channels at once; a mono block writes back only
    the left states. */
class FeedbackSidechain
{
public:
    FeedbackSidechain (SidechainFilters& filters, LevelDetector& detector, Stereo drift, Stereo envelopes) noexcept
        : sidechain (filters), detectors (detector), sidechainDrift (drift), levelDb (gainComputerLevelDb (envelopes))
    {
    }

    AutoRelease::Input process (Stereo input, float thresholdDb, float hardBlend, float highPassOn, float peakBlend,
                                bool followFast, int type, bool stereo, float releaseMs) noexcept
    {
        const auto gain = gainComputerResult (levelDb, Stereo::all (thresholdDb), Stereo::all (hardBlend), type).gain;
        const auto d = sidechain.process (input * gain, highPassOn) * sidechainDrift;
        Stereo rms;
        const auto level = detectors.process (d, peakBlend, followFast, rms);
        probe = probe + d * 0.0f;

        const auto right = [stereo] (Stereo x) { return stereo ? x.right() : x.left(); };
        return { level.left(), right (level), d.left(), right (d), rms.left(), right (rms), releaseMs };
    }

    /** The gain computer's levels of the envelopes the stage made; the gain stage takes them too. */
    Stereo followEnvelopes (Stereo envelopes) noexcept
    {
        levelDb = gainComputerLevelDb (envelopes);
        return levelDb;
    }

    /** Writes the states back; returns the non-finite probe. */
    float finish (bool stereo) noexcept
    {
        sidechain.finish (stereo);
        detectors.finish (stereo);
        return probe.left() + (stereo ? probe.right() : 0.0f);
    }

private:
    SidechainFilters::StereoPass sidechain;
    LevelDetector::StereoPass detectors;
    Stereo sidechainDrift;
    Stereo levelDb;
    Stereo probe = Stereo::all (0.0f);
};
} // namespace

//==============================================================================
CompressorEngine::LinkingSwitch CompressorEngine::runEnvelopeStage (const float* left, const float* right, int numSamples,
                                                                   const CompressorPathValues& values) noexcept
{
    const auto stereo = values.stereo;
    const auto feedback = ! values.sidechainBeforeEnvelope;
    const auto typeOffsetDb = typeThresholdOffsetDb (values.type);
    const KeptSidechain kept { scratch[BlockScratch::sidechainL], scratch[BlockScratch::sidechainR],
                               scratch[BlockScratch::levelL], scratch[BlockScratch::levelR],
                               scratch[BlockScratch::rmsL], scratch[BlockScratch::rmsR] };
    std::optional<FeedbackSidechain> feedbackSidechain;
    if (feedback)
        feedbackSidechain.emplace (sidechainFilters, detector, Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                                   envelopeStage.current());
    auto* levelsL = scratch[BlockScratch::levelL];
    auto* levelsR = scratch[BlockScratch::levelR];
    auto* envelopesL = scratch[BlockScratch::envelopeL];
    auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* levelsDbL = scratch[BlockScratch::levelDbL];
    auto* levelsDbR = scratch[BlockScratch::levelDbR];
    LinkingSwitch linkingSwitch;

    for (int n = 0; n < numSamples; ++n)
    {
        EnvelopeStage::Input in;
        in.thresholdDb = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;
        const auto releaseTimeMs = nextReleaseTimeMs();
        const auto peakBlendNow = values.peakBlend[n];

        // Linking switch, at a sample boundary
        if (dualMonoSwitch.step())
        {
            linkingSwitch = { n, dualMonoSwitch.getPendingTarget() };
            envelopeStage.switchLinking (linkingSwitch.toDualMono, stereo);
            dualMonoSwitch.commit();
        }

        if (feedback)
        {
            in.detector = feedbackSidechain->process (Stereo::of (left[n], stereo ? right[n] : left[n]), in.thresholdDb,
                                                     values.hardBlend[n], values.sidechainHpfOn[n], peakBlendNow,
                                                     values.followFast, values.type, stereo, releaseTimeMs);
            levelsL[n] = in.detector.levelL;
            levelsR[n] = in.detector.levelR;
        }
        else
        {
            in.detector = kept.at (n, stereo, autoReleaseOn, releaseTimeMs);
        }

        in.attackCoefficient = autoReleaseOn ? 0.0f : manualAttackCoefficient (values.type, peakBlendNow);
        const auto linking = channelLinking (stereo, ! dualMonoSwitch.isDualMono());
        const auto envelopes = envelopeStage.process (in, linking, autoReleaseOn);
        envelopesL[n] = envelopes.left();
        envelopesR[n] = envelopes.right();

        if (feedback)
        {
            const auto levelDb = feedbackSidechain->followEnvelopes (envelopes);
            levelsDbL[n] = levelDb.left();
            levelsDbR[n] = levelDb.right();
        }
    }

    if (feedback)
        nonFiniteProbe += feedbackSidechain->finish (stereo);

    return linkingSwitch;
}

float CompressorEngine::nextReleaseTimeMs() noexcept
{
    smoothedReleaseMs = onePole (smoothedReleaseMs, releaseMs.next(), releaseSmoothing);
    return smoothedReleaseMs * drift.releaseDrift;
}

float CompressorEngine::manualAttackCoefficient (int type, float peakBlendNow) noexcept
{
    if (! attackPerSample)
        return blockAttackCoefficient;

    return sampleAttackCache.get (attackTimeMs (type, peakBlendNow),
                                  [fs = sampleRate] (float timeMs) { return expCoefficient (fs, (double) timeMs); });
}
