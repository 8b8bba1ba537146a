#pragma once

#include "engine/AutoRelease.h"
#include "engine/ChannelLinking.h"
#include "engine/EngineConstants.h"
#include "engine/EnvelopeState.h"
#include "engine/FloatLanes.h"
#include "engine/ManualEnvelope.h"

#include <algorithm>
#include <type_traits>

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

private:
    /** The manual release: one envelope for linked channels, or one per
        channel with its release stages. */
    class ManualRelease
    {
    public:
        void prepare (double newSampleRate) noexcept
        {
            sampleRate = newSampleRate;
            coefficients.prepare (sampleRate);
        }

        template <ChannelLinking linking>
        forcedinline void process (EnvelopeState& state, const Input& in) noexcept
        {
            if constexpr (linking == ChannelLinking::linked)
            {
                stepLinked (state, in);
            }
            else
            {
                stepChannel (state, 0, in.detector.levelL, in, true);

                if constexpr (linking == ChannelLinking::dualMono)
                    stepChannel (state, 1, in.detector.levelR, in, false);
                else
                    state.envelope[1] = state.envelope[0];
            }
        }

    private:
        void stepLinked (EnvelopeState& state, const Input& in) noexcept
        {
            auto& envelope = state.envelope[0];
            const auto level = std::max (in.detector.levelL, in.detector.levelR);

            if (level > envelope)
                envelope = manualAttackStep (envelope, level, in.attackCoefficient);
            else
                envelope = manualReleaseStep (envelope, level, coefficients.nearThreshold (envelope, in.thresholdDb, in.detector.releaseMs));

            state.envelope[1] = envelope;
        }

        /** Only the left (or mono) channel's release is shortened near the threshold. */
        void stepChannel (EnvelopeState& state, int channel, float level, const Input& in, bool shortenNearThreshold) noexcept
        {
            auto& envelope = state.envelope[channel];
            auto& stages = state.stages[channel];
            const auto releaseMs = in.detector.releaseMs;

            if (level > envelope)
            {
                envelope = manualAttackStep (envelope, level, in.attackCoefficient);
                stages.setIdle();
                return;
            }

            const auto coefficient = shortenNearThreshold ? coefficients.nearThreshold (envelope, in.thresholdDb, releaseMs)
                                                          : coefficients.forTime (clampReleaseMs (releaseMs));
            envelope = manualReleaseStep (envelope, level, coefficient);

            if (stages.stage == 0)
                stages.start (sampleRate, releaseMs, 0.3f, 0.2f);

            stages.advance();
        }

        ManualReleaseCoefficients coefficients;
        double sampleRate = 44100.0;
    };

public:
    /** Envelopes and the automatic release's state cleared. */
    void prepare (double sampleRate) noexcept;

    /** Envelopes, release stages and the automatic release's state cleared,
        as after prepare; the programme statistics carry on. */
    void reset() noexcept;

    /** One pass over a block with the release mode and the linking fixed at
        compile time: only the states they move are copied out, so that they
        stay in registers across the loop; finish() writes them back. */
    template <bool automaticRelease, ChannelLinking linking>
    class Pass
    {
    public:
        explicit Pass (EnvelopeStage& owner) noexcept : stage (&owner), envelopes (owner.envelopes), release (releaseOf (owner)) {}

        /** One sample; returns the envelopes of both channels. */
        forcedinline Stereo process (const Input& in) noexcept
        {
            if constexpr (automaticRelease)
                release.process (envelopes, in.detector);
            else
                release.template process<linking> (envelopes, in);

            auto& envelope = envelopes.envelope;
            envelope[0] = std::max (envelope[0], envelopeFloor);
            envelope[1] = std::max (envelope[1], envelopeFloor);
            return Stereo::of (envelope[0], envelope[1]);
        }

        /** Writes back what moved: linked, the manual release moves only the
            envelopes, the automatic one the left stages as well (and the
            right fractions); a mono pass leaves the right stages alone. */
        void finish() noexcept
        {
            auto& owner = stage->envelopes;
            owner.envelope[0] = envelopes.envelope[0];
            owner.envelope[1] = envelopes.envelope[1];

            if constexpr (automaticRelease)
            {
                owner.linkedEnvelope = envelopes.linkedEnvelope;
                writeBack (owner.stages[0], envelopes.stages[0]);

                if constexpr (linking == ChannelLinking::dualMono)
                {
                    writeBack (owner.stages[1], envelopes.stages[1]);
                }
                else if constexpr (linking == ChannelLinking::linked)
                {
                    owner.stages[1].fraction1 = envelopes.stages[1].fraction1;
                    owner.stages[1].fraction2 = envelopes.stages[1].fraction2;
                }

                release.finish();
            }
            else
            {
                if constexpr (linking != ChannelLinking::linked)
                    owner = envelopes;

                stage->manualRelease = release;
            }
        }

    private:
        using Release = std::conditional_t<automaticRelease, AutoRelease::Pass<linking>, ManualRelease>;

        /** Field by field from the registers: a whole copy would gather them on
            the stack first and read them back before those stores have landed. */
        static void writeBack (ReleaseStages& to, const ReleaseStages& from) noexcept
        {
            to.holdCounter = from.holdCounter;
            to.secondHoldCounter = from.secondHoldCounter;
            to.stage = from.stage;
            to.stageCounter = from.stageCounter;
            to.stage1Length = from.stage1Length;
            to.stage2Length = from.stage2Length;
            to.fraction1 = from.fraction1;
            to.fraction2 = from.fraction2;
        }

        static Release releaseOf (EnvelopeStage& owner) noexcept
        {
            if constexpr (automaticRelease)
                return AutoRelease::Pass<linking> (owner.autoRelease);
            else
                return owner.manualRelease;
        }

        EnvelopeStage* stage;
        EnvelopeState envelopes;
        Release release;
    };

    /** One sample on its own; a loop over a block runs a Pass. */
    Stereo process (const Input& in, ChannelLinking linking, bool automaticRelease) noexcept
    {
        if (automaticRelease)
            return processOne<true> (in, linking);

        return processOne<false> (in, linking);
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
    template <bool automaticRelease>
    Stereo processOne (const Input& in, ChannelLinking linking) noexcept
    {
        switch (linking)
        {
            case ChannelLinking::linked: return processOne<automaticRelease, ChannelLinking::linked> (in);
            case ChannelLinking::dualMono: return processOne<automaticRelease, ChannelLinking::dualMono> (in);
            case ChannelLinking::mono: break;
        }

        return processOne<automaticRelease, ChannelLinking::mono> (in);
    }

    template <bool automaticRelease, ChannelLinking linking>
    Stereo processOne (const Input& in) noexcept
    {
        Pass<automaticRelease, linking> pass (*this);
        const auto result = pass.process (in);
        pass.finish();
        return result;
    }

    EnvelopeState envelopes;
    ManualRelease manualRelease;
    AutoRelease autoRelease;
    double sampleRate = 44100.0;
};
} // namespace kiro::engine
