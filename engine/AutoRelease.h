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

    /** Keeps a block's statistics for the next update, from the largest
        levels and deepest changes (dB) of its samples in lanes left and
        right. A block that keeps none clears them. */
    void keepStatistics (FloatLanes levels, FloatLanes reductionsDb) noexcept
    {
        // Each channel's own, and both channels' as std::max and std::min of
        // left and right give them; all start at 0.
        const auto both = FloatLanes::joinLowHalves (FloatLanes::max (levels.swapNeighbours(), levels),
                                                     FloatLanes::min (reductionsDb.swapNeighbours(), reductionsDb));
        stored.levels = FloatLanes::max (FloatLanes::joinLowHalves (levels, both), FloatLanes::all (0.0f));
        stored.reductionsDb = FloatLanes::min (FloatLanes::joinLowHalves (reductionsDb, both.highHalf()), FloatLanes::all (0.0f));
    }

    /** The largest detector levels and the deepest gain changes (dB) of
        samples [begin, end), in lanes left and right, for keepStatistics:
        what taking the samples one by one gives. */
    static FloatLanes largestLevelsOf (const float* levelsL, const float* levelsR, int begin, int end) noexcept;
    static FloatLanes deepestChangesOf (const float* changesDbL, const float* changesDbR, int begin, int end) noexcept;

    /** One sample of the envelopes with a run's linking: linked reads the
        linked detector's result, dual mono the left and right ones, mono the
        left one. */
    void process (EnvelopeState& envelopes, const Input& in, ChannelLinking linking) noexcept;

    /** After a run of samples: the probe of the states they moved. */
    void endRun() noexcept { samplesProbe = sampleStatesProbe(); }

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

    /** 0, or NaN when a per-sample state is not finite (x * 0 is NaN only for Inf and NaN). */
    float sampleStatesProbe() const noexcept
    {
        auto lanes = slowAndFast * Stereo::all (0.0f);

        for (const auto& result : results)
            lanes = lanes + result.smoothed * Stereo::all (0.0f);

        return lanes.left() + lanes.right() + lanes.highHalf().left() + lanes.highHalf().right();
    }

    static constexpr int left = 0, right = 1, linked = 2;

    /** Both channels' crest factors: |d| / rms within 1..4, or 1 where the
        RMS value is at or below 1e-9. */
    static Stereo crestFactors (Stereo magnitudes, Stereo rms) noexcept
    {
        const auto crest = Stereo::clampOf (magnitudes / rms, Stereo::all (1.0f), Stereo::all (4.0f));
        return Stereo::select (Stereo::greaterThan (rms, Stereo::all (1.0e-9f)), crest, Stereo::all (1.0f));
    }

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

    /** r within 0..1, or NaN when slow is not finite: slow is never below 0
        and the denominator never below it. */
    static float transientRatio (float slow, float rise) noexcept
    {
        return slow / (slow + std::max (rise, 1.0e-12f) + 1.0e-20f);
    }

    /** What a sample's release step reads: the values known before it runs,
        and the transient ratio and what follows from it, worked out only
        where the step reads them. */
    struct Programme
    {
        float attack, floor; // the smoothed attack coefficient, the slowest release allowed
        int holdSamples, shortestSecondHoldCap;
        Stereo smoothed;
        float crest, slow, rise;

        float transientRatio() const noexcept { return AutoRelease::transientRatio (slow, rise); }

        // Spiky material lengthens the first release stage and, more, the
        // second; the stages' start holds the fractions to their ranges.
        std::pair<float, float> releaseFractions() const noexcept
        {
            const auto spikiness = (crest - 1.0f) * (1.0f / 3.0f);
            return { 0.3f + (-0.05f + 0.10f * spikiness), 0.2f + (-0.10f + 0.25f * spikiness) };
        }

        // A fresh rise releases stage 1 fast; steady material releases late stages slowly.
        std::pair<float, float> releaseCoefficients (float ratio) const noexcept
        {
            const auto released = smoothed + transientShares (ratio) * (lanesOf (0.0f, 0.001f, 1.0f, 0.0f) - smoothed);
            return { released.right(), released.highHalf().left() };
        }
    };

    /** One envelope's sample: `slow` and `rise` give the transient ratio. */
    float step (DetectorLanes& detector, ReleaseStages& stages, float level, float envelope, float crest, float slow,
                float rise, float floor, float releaseMs) noexcept;

    /** A detector's result of the last update, as the samples take it. */
    void takeResult (int detector) noexcept;

    ProgrammeDetectors detectors;
    int rule = 0;         // of the last update
    bool updated = false; // since the last restart or reset
    Statistics stored;

    // What the envelopes read and move sample by sample.
    DetectorLanes results[3];
    Stereo slowAndFast = Stereo::all (0.0f);             // the transient envelopes: slow left, slow right, fast left, fast right
    Stereo slowAndFastCoefficients = Stereo::all (0.0f); // 40 ms, 40 ms, 8 ms, 8 ms
    ConversionCache floorCache; // the release floor, on the release time before its clamp
    float coefficientSmoothing = 0.0f; // 10 ms per sample
    int shortestSecondHoldCap = 0;
    double sampleRate = 44100.0;

    float detectorsProbe = 0.0f;
    float samplesProbe = 0.0f;
};

inline float AutoRelease::step (DetectorLanes& detector, ReleaseStages& stages, float level, float envelope,
                                float crest, float slow, float rise, float floor, float releaseMs) noexcept
{
    // onePole in every lane; each target is one multiply-add of the crest factor.
    const auto targets = Stereo::joinLowHalves (Stereo::all (crest), Stereo::all (0.0f)) * detector.slopes + detector.bases;
    detector.smoothed = targets + (detector.smoothed - targets) * Stereo::all (coefficientSmoothing);
    const auto smoothed = detector.smoothed;

    // The transient shares leave the attack's lane alone, and only a long
    // hold's second hold reads the ratio: an attack needs no division here.
    const Programme programme { smoothed.left(), floor, detector.holdSamples, shortestSecondHoldCap, smoothed, crest, slow, rise };
    return automaticReleaseStep (level, envelope, stages, programme, sampleRate, releaseMs);
}

inline void AutoRelease::process (EnvelopeState& envelopes, const Input& in, ChannelLinking linking) noexcept
{
    const auto magnitudes = Stereo::abs (Stereo::of (in.sidechainL, in.sidechainR));
    slowAndFast = magnitudes + (slowAndFast - magnitudes) * slowAndFastCoefficients; // onePole in every lane
    const auto rises = slowAndFast.highHalf() - slowAndFast;
    const auto crests = crestFactors (magnitudes, Stereo::of (in.rmsL, in.rmsR));

    // Cached on the time before its clamp: a settled time costs one compare.
    const auto floor = floorCache.get (in.releaseMs, [fs = sampleRate] (float ms)
                                       { return exp60Coefficient (fs, (double) clampReleaseMs (ms)); });

    if (linking == ChannelLinking::linked)
    {
        // The left channel's stages count for both.
        const auto envelope = step (results[linked], envelopes.stages[left], std::max (in.levelL, in.levelR),
                                    envelopes.linkedEnvelope, std::max (crests.left(), crests.right()),
                                    std::max (slowAndFast.left(), slowAndFast.right()), std::max (rises.left(), rises.right()),
                                    floor, in.releaseMs);
        envelopes.linkedEnvelope = envelope;
        envelopes.envelope[left] = envelopes.envelope[right] = envelope;
        return;
    }

    envelopes.envelope[left] = step (results[left], envelopes.stages[left], in.levelL, envelopes.envelope[left],
                                     crests.left(), slowAndFast.left(), rises.left(), floor, in.releaseMs);

    if (linking == ChannelLinking::dualMono)
        envelopes.envelope[right] = step (results[right], envelopes.stages[right], in.levelR, envelopes.envelope[right],
                                          crests.right(), slowAndFast.right(), rises.right(), floor, in.releaseMs);
    else
        envelopes.envelope[right] = envelopes.envelope[left];
}
} // namespace kiro::engine
