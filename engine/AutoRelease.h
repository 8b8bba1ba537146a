#pragma once

#include "engine/AutomaticReleaseStep.h"
#include "engine/ChannelLinking.h"
#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/EnvelopeState.h"
#include "engine/FloatLanes.h"
#include "engine/ProgrammeDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The programme-dependent release: once per block, three programme
    detectors (left, right, linked) turn the previous block's statistics into
    attack, release and hold; per sample, the crest factor and a slow/fast
    transient ratio shape them, and the release stages move the envelopes. */
class AutoRelease
{
public:
    /** One side-chain sample of both channels (right = left when mono). */
    struct Input
    {
        float levelL, levelR;         // detector levels
        float sidechainL, sidechainR; // side-chain samples after the drift gains
        float rmsL, rmsR;             // the detectors' RMS values
        float releaseMs;              // smoothed release time, drift included
    };

    void prepare (double sampleRate) noexcept;

    /** Forgets the last block's programme (the statistics, not the detectors). */
    void clearStatistics() noexcept;

    /** Once per block before the compressor path, from the previous block's
        statistics. Every detector moves on; the results are worked out for
        the detectors the block's linking reads, and for the others only if a
        switch of linking comes to read them. */
    void updateDetectors (int compressorType, ChannelLinking linking) noexcept;

    /** On a change of linking: every detector restarts at its envelope and the
        statistics are forgotten. Returns the linked envelope's new value. */
    float restartDetectors (float envelopeL, float envelopeR, bool stereo) noexcept;

    /** Statistics over the compressor path: largest levels and deepest gain changes. */
    void beginBlock() noexcept { running = {}; }

    void accumulate (float levelL, float levelR, float reductionDbL, float reductionDbR) noexcept
    {
        running.levelL = std::max (running.levelL, levelL);
        running.levelR = std::max (running.levelR, levelR);
        running.levelBoth = std::max (running.levelBoth, std::max (levelL, levelR));
        running.reductionDbL = std::min (running.reductionDbL, reductionDbL);
        running.reductionDbR = std::min (running.reductionDbR, reductionDbR);
        running.reductionDbBoth = std::min (running.reductionDbBoth, std::min (reductionDbL, reductionDbR));
    }

    /** Keeps the block's statistics for the next update; 0 with the automatic release off. */
    void endBlock (bool automaticReleaseOn) noexcept { stored = automaticReleaseOn ? running : Statistics {}; }

    /** One sample of the envelopes (a pass of its own). */
    void process (EnvelopeState& envelopes, const Input& in, ChannelLinking linking) noexcept;

    /** Probes kept as the states move, so the check costs nothing per block. */
    bool isFinite() const noexcept { return detectorsProbe + samplesProbe == 0.0f; }

    /** States back to their prepared values (after a non-finite value). */
    void reset() noexcept;

private:
    struct Statistics
    {
        float levelL = 0.0f, levelR = 0.0f, levelBoth = 0.0f;
        float reductionDbL = 0.0f, reductionDbR = 0.0f, reductionDbBoth = 0.0f;
    };

    struct CoefficientSmoother
    {
        float attack = 1.0f, stage1 = 1.0f, stage3 = 1.0f;
    };

    /** What the envelopes read and move sample by sample: all that a pass
        over a block copies. */
    struct SampleState
    {
        ProgrammeResult results[3];
        CoefficientSmoother smoothers[3];
        float slowEnvelope[2] {};
        float fastEnvelope[2] {};
        ConversionCache floorCache; // the release floor, on the release time
        float coefficientSmoothing = 0.0f; // 10 ms per sample
        float slowCoefficient = 0.0f;      // 40 ms
        float fastCoefficient = 0.0f;      // 8 ms
        int shortestSecondHoldCap = 0;
        double sampleRate = 44100.0;

        /** 0, or NaN when a state is not finite (x * 0 is NaN only for Inf and NaN). */
        float probe() const noexcept
        {
            auto sum = 0.0f;

            for (const auto& smoother : smoothers)
                sum += smoother.attack * 0.0f + smoother.stage1 * 0.0f + smoother.stage3 * 0.0f;

            for (int ch = 0; ch < 2; ++ch)
                sum += slowEnvelope[ch] * 0.0f + fastEnvelope[ch] * 0.0f;

            return sum;
        }
    };

    static constexpr int left = 0, right = 1, linked = 2;

public:
    /** The per-sample states, copied for one pass over a block so that they
        stay in registers across the loop; finish() writes them back. */
    class Pass
    {
    public:
        explicit Pass (AutoRelease& owner) noexcept : release (&owner), state (owner.samples) {}

        /** One sample, for a linking fixed at compile time. */
        template <ChannelLinking linking>
        void process (EnvelopeState& envelopes, const Input& in) noexcept;

        void finish() noexcept
        {
            release->samples = state;
            release->samplesProbe = state.probe();
        }

    private:
        float step (int detector, ReleaseStages& stages, float level, float envelope, float crest,
                    float ratio, float floor, float releaseMs) noexcept;

        /** One channel of the per-channel (dual mono or mono) envelopes. */
        void runChannel (EnvelopeState& envelopes, int channel, float level, float crest, float floor,
                         float releaseMs) noexcept;

        AutoRelease* release;
        SampleState state;
    };

private:
    /** Both channels' crest factors at once, computed whole and then chosen
        by lane: on noise a branch here would be a coin toss. */
    static Stereo crestFactors (Stereo magnitudes, Stereo rms) noexcept
    {
        const auto crest = Stereo::clampOf (magnitudes / rms, Stereo::all (1.0f), Stereo::all (4.0f));
        return Stereo::select (Stereo::greaterThan (rms, Stereo::all (1.0e-9f)), crest, Stereo::all (1.0f));
    }

    static float spikinessOf (float crest) noexcept { return (crest - 1.0f) * (1.0f / 3.0f); }

    /** clamp01 without a branch; NaN gives 0. */
    static float unitRange (float x) noexcept { return std::min (std::max (0.0f, x), 1.0f); }

    static void setFractions (ReleaseStages& stages, float spikiness) noexcept
    {
        // Spiky material lengthens the first release stage and, more, the second.
        stages.fraction1 = std::clamp (0.3f + (-0.05f + 0.10f * spikiness), 0.05f, 0.6f);
        stages.fraction2 = std::clamp (0.2f + (-0.10f + 0.25f * spikiness), 0.05f, 0.5f);
    }

    /** Whether automaticReleaseStep starts the release stages at this sample:
        only then does it read the fractions. */
    static bool startsRelease (const ReleaseStages& stages, float level, float envelope) noexcept
    {
        return ! (level > envelope) && stages.holdCounter < 1 && stages.secondHoldCounter < 1 && stages.stage == 0;
    }

    static float transientRatio (float slow, float rise) noexcept
    {
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }

    /** The result of a detector whose last advance is still pending. */
    void settleResult (int detector) noexcept;

    void probeDetectors() noexcept;

    double sampleRate = 44100.0;
    ProgrammeDetector detectors[3];
    bool resultPending[3] {};
    int pendingRule = 0;
    Statistics stored, running;
    SampleState samples;
    float detectorsProbe = 0.0f;
    float samplesProbe = 0.0f;
};

inline float AutoRelease::Pass::step (int detector, ReleaseStages& stages, float level, float envelope, float crest,
                                      float ratio, float floor, float releaseMs) noexcept
{
    // Both are 0 inside 0.4..0.6 and grow towards 1 and 0.
    const auto kSlow = unitRange ((ratio - 0.6f) * 2.5f) * (0.35f * 0.88f);
    const auto kFast = 0.2f * unitRange ((0.4f - ratio) * 2.5f);

    const auto& result = state.results[detector];
    auto& smoother = state.smoothers[detector];
    // The targets (1 - 0.25 s) a and (1 - 0.4 s) c1 for the spikiness s = (crest - 1) / 3, taken as one
    // multiply-add of the crest factor: the attack that follows waits for them.
    const auto attackTarget = crest * (result.attackCoefficient * (-1.0f / 12.0f)) + result.attackCoefficient * (13.0f / 12.0f);
    const auto stage1Target = crest * (-result.stage1Coefficient * (0.4f / 3.0f)) + result.stage1Coefficient * (3.4f / 3.0f);
    smoother.attack = onePole (smoother.attack, attackTarget, state.coefficientSmoothing);
    smoother.stage1 = onePole (smoother.stage1, stage1Target, state.coefficientSmoothing);
    smoother.stage3 = onePole (smoother.stage3, result.stage3Coefficient, state.coefficientSmoothing);

    AutomaticReleaseCoefficients c;
    c.attack = smoother.attack;
    c.stage1 = smoother.stage1 + kFast * (0.001f - smoother.stage1); // a fresh rise releases stage 1 fast
    c.stage3 = smoother.stage3 + kSlow * (1.0f - smoother.stage3);   // steady material releases late stages slowly
    c.floor = floor;
    c.transientRatio = ratio;
    c.holdSamples = result.holdSamples;
    c.shortestSecondHoldCap = state.shortestSecondHoldCap;

    return automaticReleaseStep (level, envelope, stages, c, state.sampleRate, releaseMs);
}

forcedinline void AutoRelease::Pass::runChannel (EnvelopeState& envelopes, int channel, float level, float crest,
                                                 float floor, float releaseMs) noexcept
{
    auto& stages = envelopes.stages[channel];

    if (startsRelease (stages, level, envelopes.envelope[channel]))
        setFractions (stages, spikinessOf (crest));

    const auto ratio = transientRatio (state.slowEnvelope[channel], state.fastEnvelope[channel] - state.slowEnvelope[channel]);
    envelopes.envelope[channel] = step (channel, stages, level, envelopes.envelope[channel], crest, ratio, floor, releaseMs);
}

template <ChannelLinking linking>
forcedinline void AutoRelease::Pass::process (EnvelopeState& envelopes, const Input& in) noexcept
{
    auto& slowEnvelope = state.slowEnvelope;
    auto& fastEnvelope = state.fastEnvelope;
    const auto magnitudeL = std::abs (in.sidechainL);
    const auto magnitudeR = std::abs (in.sidechainR);
    slowEnvelope[left] = onePole (slowEnvelope[left], magnitudeL, state.slowCoefficient);
    fastEnvelope[left] = onePole (fastEnvelope[left], magnitudeL, state.fastCoefficient);
    slowEnvelope[right] = onePole (slowEnvelope[right], magnitudeR, state.slowCoefficient);
    fastEnvelope[right] = onePole (fastEnvelope[right], magnitudeR, state.fastCoefficient);
    const auto crests = crestFactors (Stereo::of (magnitudeL, magnitudeR), Stereo::of (in.rmsL, in.rmsR));

    const auto floor = state.floorCache.get (clampReleaseMs (in.releaseMs), [fs = state.sampleRate] (float ms)
                                             { return exp60Coefficient (fs, (double) ms); });
    auto& stagesL = envelopes.stages[left];

    if constexpr (linking == ChannelLinking::linked)
    {
        const auto crest = std::max (crests.left(), crests.right());
        const auto level = std::max (in.levelL, in.levelR);

        if (startsRelease (stagesL, level, envelopes.linkedEnvelope))
        {
            setFractions (stagesL, spikinessOf (crest));
            envelopes.stages[right].fraction1 = stagesL.fraction1;
            envelopes.stages[right].fraction2 = stagesL.fraction2;
        }

        const auto slow = std::max (slowEnvelope[left], slowEnvelope[right]);
        const auto rise = std::max (fastEnvelope[left] - slowEnvelope[left], fastEnvelope[right] - slowEnvelope[right]);

        const auto envelope = step (linked, stagesL, level, envelopes.linkedEnvelope, crest,
                                    transientRatio (slow, rise), floor, in.releaseMs);
        envelopes.linkedEnvelope = envelope;
        envelopes.envelope[left] = envelopes.envelope[right] = envelope;
    }
    else
    {
        runChannel (envelopes, left, in.levelL, crests.left(), floor, in.releaseMs);

        if constexpr (linking == ChannelLinking::dualMono)
            runChannel (envelopes, right, in.levelR, crests.right(), floor, in.releaseMs);
        else
            envelopes.envelope[right] = envelopes.envelope[left];
    }
}

inline void AutoRelease::process (EnvelopeState& envelopes, const Input& in, ChannelLinking linking) noexcept
{
    Pass pass (*this);

    switch (linking)
    {
        case ChannelLinking::linked: pass.process<ChannelLinking::linked> (envelopes, in); break;
        case ChannelLinking::dualMono: pass.process<ChannelLinking::dualMono> (envelopes, in); break;
        case ChannelLinking::mono: pass.process<ChannelLinking::mono> (envelopes, in); break;
    }

    pass.finish();
}
} // namespace kiro::engine
