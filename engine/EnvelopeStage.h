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

    /** One sample; returns the envelopes of both channels. */
    Stereo process (const Input& in, ChannelLinking linking, bool automaticRelease) noexcept
    {
        if (automaticRelease)
            return processWith<true> (in, linking);

        return processWith<false> (in, linking);
    }

    /** One sample, with the release mode and the linking fixed at compile
        time: a loop over a block keeps its states in registers. */
    template <bool automaticRelease, ChannelLinking linking>
    forcedinline Stereo process (const Input& in) noexcept
    {
        auto& envelope = envelopes.envelope;

        if constexpr (automaticRelease)
            autoRelease.process<linking> (envelopes, in.detector);
        else if constexpr (linking == ChannelLinking::linked)
            stepManualLinked (in);
        else
            stepManualPerChannel<linking> (in);

        envelope[0] = std::max (envelope[0], envelopeFloor);
        envelope[1] = std::max (envelope[1], envelopeFloor);
        return Stereo::of (envelope[0], envelope[1]);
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
    const EnvelopeState& getState() const noexcept { return envelopes; }

private:
    void stepManualLinked (const Input& in) noexcept
    {
        auto& envelope = envelopes.envelope[0];
        const auto level = std::max (in.detector.levelL, in.detector.levelR);

        if (level > envelope)
            envelope = manualAttackStep (envelope, level, in.attackCoefficient);
        else
            envelope = manualReleaseStep (envelope, level, manualRelease.nearThreshold (envelope, in.thresholdDb, in.detector.releaseMs));

        envelopes.envelope[1] = envelope;
    }

    template <bool automaticRelease>
    Stereo processWith (const Input& in, ChannelLinking linking) noexcept
    {
        switch (linking)
        {
            case ChannelLinking::linked: return process<automaticRelease, ChannelLinking::linked> (in);
            case ChannelLinking::dualMono: return process<automaticRelease, ChannelLinking::dualMono> (in);
            case ChannelLinking::mono: break;
        }

        return process<automaticRelease, ChannelLinking::mono> (in);
    }

    template <ChannelLinking linking>
    void stepManualPerChannel (const Input& in) noexcept
    {
        stepManualChannel (0, in.detector.levelL, in, true);

        if constexpr (linking == ChannelLinking::dualMono)
            stepManualChannel (1, in.detector.levelR, in, false);
        else
            envelopes.envelope[1] = envelopes.envelope[0];
    }

    /** Only the left (or mono) channel's release is shortened near the threshold. */
    void stepManualChannel (int channel, float level, const Input& in, bool shortenNearThreshold) noexcept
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

        const auto coefficient = shortenNearThreshold ? manualRelease.nearThreshold (envelope, in.thresholdDb, releaseMs)
                                                      : manualRelease.forTime (clampReleaseMs (releaseMs));
        envelope = manualReleaseStep (envelope, level, coefficient);

        if (stages.stage == 0)
            stages.start (sampleRate, releaseMs, 0.3f, 0.2f);

        stages.advance();
    }

    EnvelopeState envelopes;
    ManualReleaseCoefficients manualRelease;
    AutoRelease autoRelease;
    double sampleRate = 44100.0;
};
} // namespace kiro::engine
