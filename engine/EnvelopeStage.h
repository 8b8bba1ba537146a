#pragma once

#include "engine/AutoRelease.h"
#include "engine/ChannelLinking.h"
#include "engine/EngineConstants.h"
#include "engine/EnvelopeState.h"
#include "engine/FloatLanes.h"
#include "engine/ManualEnvelope.h"

#include <algorithm>

namespace kiro::engine
{
/** The compressor's envelopes, one sample at a time: by the manual release
    (attack and release steps; one envelope for linked channels, or one per
    channel with its release stages) or by the automatic release. Envelopes
    are linear levels, never below envelopeFloor. */
class EnvelopeStage
{
public:
    /** One sample's side-chain values (right = left when mono) and settings. */
    struct Input
    {
        AutoRelease::Input detector; // levels, side-chain samples, RMS values, release time
        float thresholdDb;           // drift and the type's offset included
        float attackCoefficient;     // the manual release's only
    };

    /** Envelopes and the automatic release's state cleared. */
    void prepare (double sampleRate) noexcept;

    /** Envelopes, release stages and the automatic release's state cleared,
        as after prepare; the programme statistics carry on. */
    void reset() noexcept;

    /** Samples [begin, end) of a block with one linking, into the envelope
        lanes. Each sample's input comes from the side-chain source,
        source.at (n, thresholdDb, peakBlend, releaseMs), with the settings'
        threshold, smoothed release time and attack; source.followEnvelopes
        (n, envelopes) then sees the envelopes it led to. */
    template <typename Source, typename Settings>
    void process (Source& source, Settings& settings, ChannelLinking linking, bool automaticRelease,
                  float* __restrict envelopesL, float* __restrict envelopesR, int begin, int end) noexcept
    {
        const auto run = [&] (auto&& release, bool attackFromSettings)
        {
            for (int n = begin; n < end; ++n)
            {
                Input in;
                in.thresholdDb = settings.thresholdDb (n);
                const auto releaseMs = settings.nextReleaseMs();
                const auto peakBlend = settings.peakBlend (n);
                in.detector = source.at (n, in.thresholdDb, peakBlend, releaseMs);
                in.attackCoefficient = attackFromSettings ? settings.attackCoefficient (peakBlend) : 0.0f;

                release (in);
                auto& envelope = envelopes.envelope;
                envelope[0] = std::max (envelope[0], envelopeFloor);
                envelope[1] = std::max (envelope[1], envelopeFloor);
                const auto both = Stereo::of (envelope[0], envelope[1]);
                envelopesL[n] = both.left();
                envelopesR[n] = both.right();
                source.followEnvelopes (n, both);
            }
        };

        if (automaticRelease)
        {
            run ([this, linking] (const Input& in) { autoRelease.process (envelopes, in.detector, linking); }, false);
            autoRelease.endRun();
        }
        else
        {
            run ([this, linking] (const Input& in) { manualRelease (in, linking); }, true);
        }
    }

    /** A change of linking at a sample boundary: hold counters capped at
        50 ms; to linked, both envelopes take the louder one; the automatic
        release's detectors restart from the envelopes. */
    void switchLinking (bool toDualMono, bool stereo) noexcept;

    /** The automatic release carries on from the louder manual envelope
        rather than from a stale linked value. */
    void beginAutomaticRelease() noexcept
    {
        envelopes.linkedEnvelope = std::max (envelopes.envelope[0], envelopes.envelope[1]);
    }

    Stereo current() const noexcept { return Stereo::of (envelopes.envelope[0], envelopes.envelope[1]); }
    bool isFinite() const noexcept { return envelopes.isFinite() && autoRelease.isFinite(); }

    /** The automatic release's detectors and programme statistics. */
    AutoRelease& automaticRelease() noexcept { return autoRelease; }

private:
    void manualRelease (const Input& in, ChannelLinking linking) noexcept
    {
        if (linking == ChannelLinking::linked)
        {
            manualLinked (in);
            return;
        }

        manualChannel (0, in.detector.levelL, in, true);

        if (linking == ChannelLinking::dualMono)
            manualChannel (1, in.detector.levelR, in, false);
        else
            envelopes.envelope[1] = envelopes.envelope[0];
    }

    void manualLinked (const Input& in) noexcept
    {
        auto& envelope = envelopes.envelope[0];
        const auto level = std::max (in.detector.levelL, in.detector.levelR);

        if (level > envelope)
            envelope = manualAttackStep (envelope, level, in.attackCoefficient);
        else
            envelope = manualReleaseStep (envelope, level, manualCoefficients.nearThreshold (envelope, in.thresholdDb, in.detector.releaseMs));

        envelopes.envelope[1] = envelope;
    }

    /** Only the left (or mono) channel's release is shortened near the threshold. */
    void manualChannel (int channel, float level, const Input& in, bool shortenNearThreshold) noexcept
    {
        auto& envelope = envelopes.envelope[channel];
        auto& stages = envelopes.stages[channel];
        const auto releaseMs = in.detector.releaseMs;

        if (level > envelope)
        {
            envelope = manualAttackStep (envelope, level, in.attackCoefficient);
            stages.setIdle();
            return;
        }

        const auto coefficient = shortenNearThreshold ? manualCoefficients.nearThreshold (envelope, in.thresholdDb, releaseMs)
                                                      : manualCoefficients.forTime (clampReleaseMs (releaseMs));
        envelope = manualReleaseStep (envelope, level, coefficient);

        if (stages.stage == 0)
            stages.start (sampleRate, releaseMs, 0.3f, 0.2f);

        stages.advance();
    }

    EnvelopeState envelopes;
    ManualReleaseCoefficients manualCoefficients;
    AutoRelease autoRelease;
    double sampleRate = 44100.0;
};
} // namespace kiro::engine
