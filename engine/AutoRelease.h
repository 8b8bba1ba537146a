#pragma once

#include "engine/AutomaticReleaseStep.h"
#include "engine/ChannelLinking.h"
#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/EnvelopeState.h"
#include "engine/FloatLanes.h"
#include "engine/ProgrammeDetectors.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

    /** Statistics of some samples, in lanes left and right: their largest
        levels and deepest changes (dB). */
    void accumulate (FloatLanes levels, FloatLanes reductionsDb) noexcept
    {
        // Each channel's own, and both channels' as std::max and std::min of
        // left and right give them.
        const auto both = FloatLanes::joinLowHalves (FloatLanes::max (levels.swapNeighbours(), levels),
                                                     FloatLanes::min (reductionsDb.swapNeighbours(), reductionsDb));
        running.levels = FloatLanes::max (FloatLanes::joinLowHalves (levels, both), running.levels);
        running.reductionsDb = FloatLanes::min (FloatLanes::joinLowHalves (reductionsDb, both.highHalf()), running.reductionsDb);
    }

    /** The largest detector levels and the deepest gain changes (dB) of
        samples [begin, end), in lanes left and right, for accumulate: what
        taking the samples one by one gives. */
    static FloatLanes largestLevelsOf (const float* levelsL, const float* levelsR, int begin, int end) noexcept;
    static FloatLanes deepestChangesOf (const float* changesDbL, const float* changesDbR, int begin, int end) noexcept;

    /** Keeps the block's statistics for the next update; 0 with the automatic release off. */
    void endBlock (bool automaticReleaseOn) noexcept { stored = automaticReleaseOn ? running : Statistics {}; }

    /** Probes kept as the states move, so the check costs nothing per block. */
    bool isFinite() const noexcept { return detectorsProbe + samplesProbe == 0.0f; }

    /** States back to their prepared values (after a non-finite value). */
    void reset() noexcept;

private:
    struct Statistics
    {
        // Lanes left, right and both channels; the fourth is spare.
        FloatLanes levels = FloatLanes::all (0.0f);
        FloatLanes reductionsDb = FloatLanes::all (0.0f);
    };

    /** A detector's block result as the samples take it, and its smoothed
        coefficients, in lanes attack, stage 1, stage 3 (the spare lane is
        read by the probe only). */
    struct DetectorLanes
    {
        // The targets (1 - 0.25 s) a and (1 - 0.4 s) c1 for the spikiness
        // s = (crest - 1) / 3, as crest * slope + base; c3 as it is.
        Stereo slopes = Stereo::all (0.0f), bases = Stereo::all (0.0f);
        Stereo smoothed = Stereo::all (1.0f);
        int holdSamples = 0;

        /** The targets of a result's coefficients, and its hold. */
        void take (const ProgrammeResult& result) noexcept;
    };

    /** What the envelopes read and move sample by sample. */
    struct SampleState
    {
        DetectorLanes detectors[3];
        Stereo slowAndFast = Stereo::all (0.0f);             // the transient envelopes: slow left, slow right, fast left, fast right
        Stereo slowAndFastCoefficients = Stereo::all (0.0f); // 40 ms, 40 ms, 8 ms, 8 ms
        ConversionCache floorCache; // the release floor, on the release time before its clamp
        float coefficientSmoothing = 0.0f; // 10 ms per sample
        int shortestSecondHoldCap = 0;
        double sampleRate = 44100.0;

        /** 0, or NaN when a state is not finite (x * 0 is NaN only for Inf and NaN). */
        float probe() const noexcept
        {
            auto lanes = slowAndFast * Stereo::all (0.0f);

            for (const auto& detector : detectors)
                lanes = lanes + detector.smoothed * Stereo::all (0.0f);

            return lanes.left() + lanes.right() + lanes.highHalf().left() + lanes.highHalf().right();
        }
    };

    static constexpr int left = 0, right = 1, linked = 2;

public:
    /** A run of samples with one linking: the per-sample states are copied
        for the run and written back by finish(). Linked reads the linked
        detector's result, dual mono the left and right ones, mono the left
        one. */
    class Pass
    {
    public:
        Pass (AutoRelease& owner, ChannelLinking runLinking) noexcept;

        void process (EnvelopeState& envelopes, const Input& in) noexcept;
        void finish() noexcept;

    private:
        /** `slow` and `rise` give the transient ratio, worked out only where
            the sample reads it; the stages take their fractions from the
            crest factor when their release starts (setFractionsOf). */
        template <typename SetFractions>
        float step (DetectorLanes& detector, ReleaseStages& stages, float level, float envelope, float crest, float slow,
                    float rise, float floor, float releaseMs, SetFractions&& setFractionsOf) noexcept;

        /** One channel of the per-channel (dual mono or mono) envelopes. */
        void runChannel (EnvelopeState& envelopes, int channel, float level, float crest, float floor, float releaseMs) noexcept;

        AutoRelease* release;
        ChannelLinking linking;
        int first; // the linked detector, or the left one
        DetectorLanes detectors[2]; // the first, then the right one
        Stereo slowAndFast;
        Stereo slowAndFastCoefficients;
        ConversionCache floorCache;
        float coefficientSmoothing;
        int shortestSecondHoldCap;
        double sampleRate;
    };

private:
    /** Both channels' crest factors: |d| / rms within 1..4, or 1 where the
        RMS value is at or below 1e-9. */
    static Stereo crestFactors (Stereo magnitudes, Stereo rms) noexcept
    {
        const auto crest = Stereo::clampOf (magnitudes / rms, Stereo::all (1.0f), Stereo::all (4.0f));
        return Stereo::select (Stereo::greaterThan (rms, Stereo::all (1.0e-9f)), crest, Stereo::all (1.0f));
    }

    static float spikinessOf (float crest) noexcept { return (crest - 1.0f) * (1.0f / 3.0f); }

    /** Four lanes of constants (or of values set once per block). */
    static Stereo lanesOf (float a, float b, float c, float d) noexcept
    {
        return Stereo::joinLowHalves (Stereo::of (a, b), Stereo::of (c, d));
    }

    /** kFast and kSlow of the transient ratio r, in the lanes of stages 1 and
        3 (the attack's lane 0): both are 0 inside 0.4..0.6 and grow towards 0
        and 1; a NaN ratio gives 0. */
    static Stereo transientShares (float ratio) noexcept
    {
        // r * -1 + 0.4 and r * 1 - 0.6 round as 0.4 - r and r - 0.6 do.
        const auto distances = (Stereo::all (ratio) * lanesOf (0.0f, -1.0f, 1.0f, 0.0f) + lanesOf (-1.0f, 0.4f, -0.6f, -1.0f))
                             * Stereo::all (2.5f);
        const auto unit = Stereo::min (Stereo::max (distances, Stereo::all (0.0f)), Stereo::all (1.0f));
        return unit * lanesOf (0.0f, 0.2f, 0.35f * 0.88f, 0.0f);
    }

    static void setFractions (ReleaseStages& stages, float spikiness) noexcept
    {
        stages.fraction1 = std::clamp (0.3f + (-0.05f + 0.10f * spikiness), 0.05f, 0.6f);
        stages.fraction2 = std::clamp (0.2f + (-0.10f + 0.25f * spikiness), 0.05f, 0.5f);
    }

    /** r within 0..1, or NaN when slow is not finite: slow is never below 0
        and the denominator never below it. */
    static float transientRatio (float slow, float rise) noexcept
    {
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }

    /** A detector's result of the last update, as the samples take it. */
    void takeResult (int detector) noexcept;

    void probeDetectors() noexcept;

    ProgrammeDetectors detectors;
    int rule = 0;         // of the last update
    bool updated = false; // since the last restart or reset
    Statistics stored, running;
    SampleState samples;
    float detectorsProbe = 0.0f;
    float samplesProbe = 0.0f;
};

inline AutoRelease::Pass::Pass (AutoRelease& owner, ChannelLinking runLinking) noexcept
    : release (&owner), linking (runLinking), first (runLinking == ChannelLinking::linked ? linked : left),
      slowAndFast (owner.samples.slowAndFast), slowAndFastCoefficients (owner.samples.slowAndFastCoefficients),
      floorCache (owner.samples.floorCache), coefficientSmoothing (owner.samples.coefficientSmoothing),
      shortestSecondHoldCap (owner.samples.shortestSecondHoldCap), sampleRate (owner.samples.sampleRate)
{
    detectors[0] = owner.samples.detectors[first];
    detectors[1] = owner.samples.detectors[right];
}

inline void AutoRelease::Pass::finish() noexcept
{
    // Every state was finite when the pass began (the engine checks each
    // block), so the probe of what moved is enough; it adds up, so that a
    // second pass after a change of linking keeps the first one's.
    auto& moved = release->samples;
    auto lanesProbe = slowAndFast * Stereo::all (0.0f) + detectors[0].smoothed * Stereo::all (0.0f);
    moved.detectors[first].smoothed = detectors[0].smoothed;

    if (linking == ChannelLinking::dualMono)
    {
        moved.detectors[right].smoothed = detectors[1].smoothed;
        lanesProbe = lanesProbe + detectors[1].smoothed * Stereo::all (0.0f);
    }

    moved.slowAndFast = slowAndFast;
    moved.floorCache = floorCache;
    const auto pairs = lanesProbe + lanesProbe.highHalf();
    release->samplesProbe += pairs.left() + pairs.right();
}

template <typename SetFractions>
forcedinline float AutoRelease::Pass::step (DetectorLanes& detector, ReleaseStages& stages, float level, float envelope,
                                            float crest, float slow, float rise, float floor, float releaseMs,
                                            SetFractions&& setFractionsOf) noexcept
{
    // onePole in every lane; each target is one multiply-add of the crest factor.
    const auto targets = Stereo::joinLowHalves (Stereo::all (crest), Stereo::all (0.0f)) * detector.slopes + detector.bases;
    detector.smoothed = targets + (detector.smoothed - targets) * Stereo::all (coefficientSmoothing);
    const auto smoothed = detector.smoothed;

    // The transient shares leave the attack's lane alone, and only a long
    // hold's second hold reads the ratio: an attack needs no division here.
    struct Programme
    {
        Stereo smoothed;
        float crest, slow, rise;
        SetFractions& setFractionsOf;

        float transientRatio() const noexcept { return AutoRelease::transientRatio (slow, rise); }

        // Spiky material lengthens the first release stage and, more, the second.
        void startRelease (ReleaseStages& stages) const noexcept { setFractionsOf (stages, spikinessOf (crest)); }

        // A fresh rise releases stage 1 fast; steady material releases late stages slowly.
        std::pair<float, float> releaseCoefficients (float ratio) const noexcept
        {
            const auto released = smoothed + transientShares (ratio) * (lanesOf (0.0f, 0.001f, 1.0f, 0.0f) - smoothed);
            return { released.right(), released.highHalf().left() };
        }
    };

    return automaticReleaseStep (level, envelope, stages, { smoothed.left(), floor, detector.holdSamples, shortestSecondHoldCap },
                                 Programme { smoothed, crest, slow, rise, setFractionsOf }, sampleRate, releaseMs);
}

forcedinline void AutoRelease::Pass::runChannel (EnvelopeState& envelopes, int channel, float level, float crest, float floor,
                                                 float releaseMs) noexcept
{
    const auto slow = channel == left ? slowAndFast.left() : slowAndFast.right();
    const auto fast = channel == left ? slowAndFast.highHalf().left() : slowAndFast.highHalf().right();
    envelopes.envelope[channel] = step (detectors[channel], envelopes.stages[channel], level, envelopes.envelope[channel],
                                        crest, slow, fast - slow, floor, releaseMs,
                                        [] (ReleaseStages& stages, float spikiness) { setFractions (stages, spikiness); });
}

forcedinline void AutoRelease::Pass::process (EnvelopeState& envelopes, const Input& in) noexcept
{
    const auto magnitudes = Stereo::abs (Stereo::of (in.sidechainL, in.sidechainR));
    slowAndFast = magnitudes + (slowAndFast - magnitudes) * slowAndFastCoefficients; // onePole in every lane
    const auto crests = crestFactors (magnitudes, Stereo::of (in.rmsL, in.rmsR));

    // Cached on the time before its clamp: a settled time costs one compare.
    const auto floor = floorCache.get (in.releaseMs, [fs = sampleRate] (float ms)
                                             { return exp60Coefficient (fs, (double) clampReleaseMs (ms)); });

    if (linking == ChannelLinking::linked)
    {
        const auto crest = std::max (crests.left(), crests.right());
        const auto level = std::max (in.levelL, in.levelR);
        auto& stagesL = envelopes.stages[left];
        auto& stagesR = envelopes.stages[right];

        const auto fast = slowAndFast.highHalf();
        const auto rises = fast - slowAndFast;
        const auto slow = std::max (slowAndFast.left(), slowAndFast.right());
        const auto rise = std::max (rises.left(), rises.right());

        const auto envelope = step (detectors[0], stagesL, level, envelopes.linkedEnvelope, crest, slow, rise, floor,
                                    in.releaseMs,
                                    [&stagesR] (ReleaseStages& stages, float spikiness)
                                    {
                                        // Linked, both channels keep the fractions.
                                        setFractions (stages, spikiness);
                                        stagesR.fraction1 = stages.fraction1;
                                        stagesR.fraction2 = stages.fraction2;
                                    });
        envelopes.linkedEnvelope = envelope;
        envelopes.envelope[left] = envelopes.envelope[right] = envelope;
        return;
    }

    runChannel (envelopes, left, in.levelL, crests.left(), floor, in.releaseMs);

    if (linking == ChannelLinking::dualMono)
        runChannel (envelopes, right, in.levelR, crests.right(), floor, in.releaseMs);
    else
        envelopes.envelope[right] = envelopes.envelope[left];
}
} // namespace kiro::engine
