#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineMath.h"
#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

#include <optional>

using namespace kiro::engine;

// The envelopes run one sample at a time, so their loop is instantiated for
// each release mode, linking and side-chain source: with nothing left to
// decide per sample, the states stay in registers. A change of linking
// splits the block into two runs at the switch sample.

namespace
{
/** The side-chain values that the input pass kept for the envelope pass. A
    mono block reads its left lanes for both channels. */
class KeptSidechain
{
public:
    /** The lanes, found in the loop's own function. */
    class Lanes
    {
    public:
        Lanes (BlockScratch& scratch, bool stereo) noexcept
            : sidechainL (scratch[BlockScratch::sidechainL]),
              sidechainR (stereo ? scratch[BlockScratch::sidechainR] : sidechainL),
              levelsL (scratch[BlockScratch::levelL]),
              levelsR (stereo ? scratch[BlockScratch::levelR] : levelsL),
              rmsL (scratch[BlockScratch::rmsL]),
              rmsR (stereo ? scratch[BlockScratch::rmsR] : rmsL)
        {
        }

        /** Sample n's values; the RMS lanes hold values only under the automatic release, the only reader. */
        AutoRelease::Input at (int n, float, float, float releaseMs) const noexcept
        {
            return { levelsL[n], levelsR[n], sidechainL[n], sidechainR[n], rmsL[n], rmsR[n], releaseMs };
        }

        void followEnvelopes (int, Stereo) const noexcept {}

    private:
        const float* sidechainL;
        const float* sidechainR;
        const float* levelsL;
        const float* levelsR;
        const float* rmsL;
        const float* rmsR;
    };

    KeptSidechain (BlockScratch& blockScratch, bool isStereo) noexcept : scratch (&blockScratch), stereo (isStereo) {}

    Lanes forPass() const noexcept { return { *scratch, stereo }; }

    /** Nothing moves. */
    void carryOn (const Lanes&) const noexcept {}

private:
    BlockScratch* scratch;
    bool stereo;
};

/** The feedback type's side-chain: it hears the input through the gain of
    the previous sample. Both channels at once; a mono block writes back only
    the left states. */
class FeedbackSidechain
{
public:
    struct Block
    {
        const float* left;
        const float* right;
        BlockRamp hardBlend, highPassOn;
        bool followFast;
        int type;
        bool stereo;
    };

    /** One pass's copy of the states, made in the loop's own function, so
        that they stay in registers and are written back from there. */
    class Pass
    {
    public:
        explicit Pass (const FeedbackSidechain& source) noexcept
            : sidechain (*source.filters), detectors (*source.detector), sidechainDrift (source.sidechainDrift),
              levelDb (source.levelDb), block (source.block),
              levelsL ((*source.scratch)[BlockScratch::levelL]), levelsR ((*source.scratch)[BlockScratch::levelR]),
              levelsDbL ((*source.scratch)[BlockScratch::levelDbL]), levelsDbR ((*source.scratch)[BlockScratch::levelDbR])
        {
        }

        /** Sample n through the gain the last envelopes gave; keeps the levels for the later passes. */
        forcedinline AutoRelease::Input at (int n, float thresholdDb, float peakBlend, float releaseMs) noexcept
        {
            const auto stereo = block.stereo;
            const auto input = Stereo::of (block.left[n], stereo ? block.right[n] : block.left[n]);
            const auto change = gainChangeDb (levelDb, Stereo::all (thresholdDb), Stereo::all (block.hardBlend[n]), block.type);
            const auto d = sidechain.process (withGainChangeOnChain (input, change), block.highPassOn[n]) * sidechainDrift;
            Stereo rms;
            const auto level = detectors.process (d, peakBlend, block.followFast, rms);
            probe = probe + d * 0.0f;

            const auto right = [stereo] (Stereo x) { return stereo ? x.right() : x.left(); };
            levelsL[n] = level.left();
            levelsR[n] = right (level);
            return { level.left(), right (level), d.left(), right (d), rms.left(), right (rms), releaseMs };
        }

        /** The gain computer's levels of the envelopes the stage made; the gain stage takes them too. */
        void followEnvelopes (int n, Stereo envelopes) noexcept
        {
            levelDb = gainComputerLevelDbOnChain (envelopes);
            levelsDbL[n] = levelDb.left();
            levelsDbR[n] = levelDb.right();
        }

        Stereo lastLevelDb() const noexcept { return levelDb; }

        /** Writes the states back; returns the non-finite probe. */
        float finish() noexcept
        {
            sidechain.finish (block.stereo);
            detectors.finish (block.stereo);
            return probe.left() + (block.stereo ? probe.right() : 0.0f);
        }

    private:
        SidechainFilters::StereoPass sidechain;
        LevelDetector::StereoPass detectors;
        Stereo sidechainDrift;
        Stereo levelDb;
        Stereo probe = Stereo::all (0.0f);
        Block block;
        float* levelsL;
        float* levelsR;
        float* levelsDbL;
        float* levelsDbR;
    };

    FeedbackSidechain (SidechainFilters& sidechainFilters, LevelDetector& levelDetector, Stereo drift, Stereo envelopes,
                       const Block& blockValues, BlockScratch& blockScratch) noexcept
        : filters (&sidechainFilters), detector (&levelDetector), sidechainDrift (drift),
          levelDb (gainComputerLevelDbOnChain (envelopes)), block (blockValues), scratch (&blockScratch)
    {
    }

    Pass forPass() const noexcept { return Pass (*this); }

    /** The pass writes its states back; a second pass after a change of
        linking carries on from its last levels. */
    void carryOn (Pass& pass) noexcept
    {
        levelDb = pass.lastLevelDb();
        probe += pass.finish();
    }

    /** 0, or NaN when a side-chain value was not finite. */
    float nonFiniteProbe() const noexcept { return probe; }

private:
    SidechainFilters* filters;
    LevelDetector* detector;
    Stereo sidechainDrift;
    Stereo levelDb;
    Block block;
    BlockScratch* scratch;
    float probe = 0.0f;
};

/** The per-sample settings of the envelopes: threshold, smoothed release
    time and the manual attack coefficient. */
class EnvelopeSettings
{
public:
    struct Block
    {
        BlockRamp thresholdDb, peakBlend;
        float releaseDrift, releaseSmoothing;
        float attackCoefficient; // the block's, unless computed per sample
        bool attackPerSample;
        int type;
        double sampleRate;
    };

    EnvelopeSettings (const Block& blockValues, LinearSmoother& releaseTarget, float& smoothedRelease,
                      ConversionCache& sampleAttack) noexcept
        : block (blockValues), releaseMs (&releaseTarget), releaseRamps (releaseTarget.isRamping()),
          steadyReleaseMs (releaseTarget.target()), smoothedReleaseMs (smoothedRelease), sharedSmoothedReleaseMs (&smoothedRelease),
          sampleAttackCache (&sampleAttack)
    {
    }

    float thresholdDb (int n) const noexcept { return block.thresholdDb[n]; }
    float peakBlend (int n) const noexcept { return block.peakBlend[n]; }

    /** The release time, one-pole smoothed per sample, drift included. */
    float nextReleaseMs() noexcept
    {
        smoothedReleaseMs = onePole (smoothedReleaseMs, releaseRamps ? releaseMs->next() : steadyReleaseMs, block.releaseSmoothing);
        return smoothedReleaseMs * block.releaseDrift;
    }

    /** Writes the smoothed release back: nothing else moves. */
    void finish() noexcept { *sharedSmoothedReleaseMs = smoothedReleaseMs; }

    float attackCoefficient (float peakBlendNow) noexcept
    {
        if (! block.attackPerSample)
            return block.attackCoefficient;

        return sampleAttackCache->get (attackTimeMs (block.type, peakBlendNow),
                                      [fs = block.sampleRate] (float timeMs) { return expCoefficient (fs, (double) timeMs); });
    }

private:
    Block block;
    LinearSmoother* releaseMs;
    bool releaseRamps;
    float steadyReleaseMs;
    float smoothedReleaseMs;
    float* sharedSmoothedReleaseMs;
    ConversionCache* sampleAttackCache;
};

/** Samples [begin, end) of the envelopes into their lanes. The lanes alias
    no state, so the states can stay in registers across the stores. */
template <bool automaticRelease, ChannelLinking linking, typename Sidechain, typename MakeSettings>
void runEnvelopes (EnvelopeStage& sharedStage, Sidechain& sharedSidechain, const MakeSettings& makeSettings,
                   float* __restrict envelopesL, float* __restrict envelopesR, int begin, int end) noexcept
{
    // The lanes and the bounds by value: the loop's function reads them without a second step.
    runVectorised ([&sharedStage, &sharedSidechain, &makeSettings, envelopesL, envelopesR, begin, end]
    {
        // Copies made in the loop's own function: reached through the
        // captures, every state would be stored and reloaded each sample.
        // The settings are made here too, so only those the pass reads are
        // loaded, and none is stored first.
        auto settings = makeSettings();
        EnvelopeStage::Pass<automaticRelease, linking> stage (sharedStage);
        auto sidechain = sharedSidechain.forPass();
        auto* __restrict outL = envelopesL;
        auto* __restrict outR = envelopesR;
        const auto last = end;

        for (int n = begin; n < last; ++n)
        {
            EnvelopeStage::Input in;
            in.thresholdDb = settings.thresholdDb (n);
            const auto releaseMs = settings.nextReleaseMs();
            const auto peakBlend = settings.peakBlend (n);
            in.detector = sidechain.at (n, in.thresholdDb, peakBlend, releaseMs);
            in.attackCoefficient = automaticRelease ? 0.0f : settings.attackCoefficient (peakBlend);

            const auto envelopes = stage.process (in);
            outL[n] = envelopes.left();
            outR[n] = envelopes.right();
            sidechain.followEnvelopes (n, envelopes);
        }

        settings.finish();
        stage.finish();
        sharedSidechain.carryOn (sidechain);
    });
}

template <bool automaticRelease, typename Sidechain, typename MakeSettings>
void runEnvelopes (EnvelopeStage& stage, Sidechain& sidechain, const MakeSettings& settings, ChannelLinking linking,
                   float* envelopesL, float* envelopesR, int begin, int end) noexcept
{
    switch (linking)
    {
        case ChannelLinking::linked:
            runEnvelopes<automaticRelease, ChannelLinking::linked> (stage, sidechain, settings, envelopesL, envelopesR, begin, end);
            break;
        case ChannelLinking::dualMono:
            runEnvelopes<automaticRelease, ChannelLinking::dualMono> (stage, sidechain, settings, envelopesL, envelopesR, begin, end);
            break;
        case ChannelLinking::mono:
            runEnvelopes<automaticRelease, ChannelLinking::mono> (stage, sidechain, settings, envelopesL, envelopesR, begin, end);
            break;
    }
}
} // namespace

//==============================================================================
CompressorEngine::LinkingSwitch CompressorEngine::runEnvelopeStage (const float* left, const float* right, int numSamples,
                                                                   const BlockPlan& values) noexcept
{
    const auto stereo = values.stereo;
    const auto settings = [this, &values]
    {
        return EnvelopeSettings ({ values.thresholdDb, values.peakBlend, drift.releaseDrift, releaseSmoothing,
                                   values.attackCoefficient, values.attackPerSample, values.type, sampleRate },
                                 releaseMs, smoothedReleaseMs, sampleAttackCache);
    };

    // The linking switch is due at one sample of the block at most.
    LinkingSwitch linkingSwitch;
    const auto switchSample = dualMonoSwitch.advance (numSamples);

    const auto runBlock = [&] (auto& sidechain)
    {
        const auto run = [&] (int begin, int end)
        {
            const auto linking = channelLinking (stereo, ! dualMonoSwitch.isDualMono());
            auto* envelopesL = scratch[BlockScratch::envelopeL];
            auto* envelopesR = scratch[BlockScratch::envelopeR];

            if (autoReleaseOn)
                runEnvelopes<true> (envelopeStage, sidechain, settings, linking, envelopesL, envelopesR, begin, end);
            else
                runEnvelopes<false> (envelopeStage, sidechain, settings, linking, envelopesL, envelopesR, begin, end);
        };

        if (switchSample < 0)
        {
            run (0, numSamples);
            return;
        }

        run (0, switchSample);
        linkingSwitch = { switchSample, dualMonoSwitch.getPendingTarget() };
        envelopeStage.switchLinking (linkingSwitch.toDualMono, stereo);
        dualMonoSwitch.commit();
        run (switchSample, numSamples);
    };

    if (values.sidechainBeforeEnvelope)
    {
        KeptSidechain kept (scratch, stereo);
        runBlock (kept);
    }
    else
    {
        FeedbackSidechain feedback (sidechainFilters, detector, Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                                    envelopeStage.current(),
                                    { left, right, values.hardBlend, values.sidechainHpfOn, values.followFast, values.type, stereo },
                                    scratch);
        runBlock (feedback);
        nonFiniteProbe += feedback.nonFiniteProbe();
    }

    return linkingSwitch;
}
