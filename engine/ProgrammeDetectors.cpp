#include "engine/ProgrammeDetectors.h"

#include "engine/EngineMath.h"
#include "engine/VectorPath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
    float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
    float lerp (float a, float b, float x) noexcept { return a + (b - a) * x; }
    float perSampleCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) std::exp (-1.0 / (seconds * sampleRate));
    }

    /** Stage 1 lasts a share of the base time, at least a floor; stage 3 a
        multiple of it, at most a cap. */
    void setStages (ProgrammeTimes& times, float baseMs, float stage1Share, float stage1FloorMs, float stage3Share,
                    float stage3CapMs) noexcept
    {
        times.stage1Ms = std::max (stage1Share * baseMs, stage1FloorMs);
        times.stage3Ms = std::min (stage3Share * baseMs, stage3CapMs);
    }
    // Inlined into the block's result, where it would otherwise be a call.
    forcedinline ProgrammeTimes ruleTimes (int rule, float l, float b, bool holdExtended) noexcept
    {
        const auto g = clamp01 (-b / 12.0f);
        const auto o = 1.0f - l;
        ProgrammeTimes times;

        switch (rule)
        {
            case 0:
            {
                const auto base = lerp (120.0f + 240.0f * o, 650.0f + 1950.0f * o, g);
                times.holdMs = 10.0f + 14.0f * o;
                setStages (times, base, 0.18f, 25.0f, 2.6f, 5000.0f);
                times.attackMs = 28.0f - 16.0f * l;
                break;
            }
            case 1:
            {
                const auto base = lerp (260.0f - 100.0f * l, 520.0f + 880.0f * o, g);
                times.holdMs = 3.0f + 6.0f * l;
                setStages (times, base, 0.25f, 8.0f, 2.0f, 3500.0f);
                times.attackMs = 10.0f - 6.5f * l;
                break;
            }
            case 2:
            {
                const auto base = lerp (340.0f - 140.0f * l, 750.0f + 950.0f * o, g) * (1.0f + 0.2f * g);
                times.holdMs = 4.0f + 10.0f * o;
                setStages (times, base, 0.25f, 10.0f, 2.0f, 3500.0f);
                times.attackMs = 22.0f - 16.0f * l;
                break;
            }
            default:
            {
                // Whole milliseconds, plus 30 ms for a while after each rise.
                const auto hold = (float) nearestInt (6.0 + 10.0 * (double) o);
                const auto depth = clamp01 ((std::clamp (-b, 0.0f, 24.0f) - 8.0f) / 6.0f);
                const auto base = 140.0f + depth * ((1.0f + 0.55f * g) * 900.0f - 140.0f);
                times.holdMs = holdExtended ? hold + 30.0f : hold;
                setStages (times, base, 0.25f, 10.0f, 2.0f, 3500.0f);
                times.attackMs = 16.0f - 8.0f * l;
                break;
            }
        }

        return times;
    }
} // namespace

ProgrammeTimes programmeRuleTimes (int rule, float transient, float deepestReductionDb, bool holdExtended) noexcept
{
    return ruleTimes (rule, transient, deepestReductionDb, holdExtended);
}

namespace
{
    int holdSamplesOf (double samples) noexcept { return std::max (nearestInt (samples), 0); }

#if KIRO_FLOAT_LANES_SSE
    /** A constant in both lanes of a pair, loaded as one vector rather than
        built from a scalar at every use. */
    struct alignas (16) PairConstant
    {
        double lanes[2];

        __m128d get() const noexcept { return _mm_load_pd (lanes); }
    };

    constexpr PairConstant shortestMs { { 0.05, 0.05 } }, one { { 1.0, 1.0 } }, twenty { { 20.0, 20.0 } },
                           oneEighty { { 180.0, 180.0 } }, eightForty { { 840.0, 840.0 } },
                           sixteenEighty { { 1680.0, 1680.0 } }, thousand { { 1000.0, 1000.0 } };

    /** expCoefficient's numerator and denominator for two times at once, each
        lane the same double arithmetic. */
    forcedinline void expTermsOf (__m128d timesMs, __m128d perMs, __m128d& numerator, __m128d& denominator) noexcept
    {
        const auto y = _mm_mul_pd (_mm_max_pd (timesMs, shortestMs.get()), perMs);
        const auto y2 = _mm_mul_pd (y, y);
        const auto even = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_mul_pd (sixteenEighty.get(), y2), y2),
                                                  _mm_mul_pd (oneEighty.get(), y2)),
                                      one.get());
        const auto odd = _mm_mul_pd (_mm_add_pd (_mm_mul_pd (eightForty.get(), y2), twenty.get()), y);
        numerator = _mm_sub_pd (even, odd);
        denominator = _mm_add_pd (even, odd);
    }

    __m128d pairOf (float low, float high) noexcept { return _mm_setr_pd ((double) low, (double) high); }

    /** Lanes attack, stage 1, stage 3 and 0 from the attack and stage 1
        quotients and a stage 3 quotient in the low lane. */
    FloatLanes coefficientLanesOf (__m128d attackAndStage1, __m128d stage3) noexcept
    {
        return { _mm_movelh_ps (_mm_cvtpd_ps (attackAndStage1), _mm_cvtsd_ss (_mm_setzero_ps(), stage3)) };
    }
#endif

    /** The coefficients in lanes attack, stage 1, stage 3 and 0, and the hold.
        Inlined into the block's result, where it would otherwise be a call. */
    forcedinline FloatLanes coefficientsOf (const ProgrammeTimes& times, double sampleRate, double samplesPerMs,
                                            int& holdSamples) noexcept
    {
#if KIRO_FLOAT_LANES_SSE
        // Two times in each pair of lanes, and the hold's rounding beside
        // stage 3's: two divisions side by side in place of four in a row.
        const auto perMs = _mm_set1_pd (samplesPerMs);
        __m128d numerator01, denominator01, numerator3, denominator3;
        expTermsOf (pairOf (times.attackMs, times.stage1Ms), perMs, numerator01, denominator01);
        expTermsOf (_mm_set_sd ((double) times.stage3Ms), perMs, numerator3, denominator3);
        const auto attackAndStage1 = _mm_div_pd (numerator01, denominator01);
        const auto stage3AndHold = _mm_div_pd (_mm_unpacklo_pd (numerator3, _mm_set_sd ((double) times.holdMs * sampleRate)),
                                               _mm_unpacklo_pd (denominator3, thousand.get()));
        holdSamples = holdSamplesOf (_mm_cvtsd_f64 (_mm_unpackhi_pd (stage3AndHold, stage3AndHold)));
        return coefficientLanesOf (attackAndStage1, stage3AndHold);
#else
        juce::ignoreUnused (samplesPerMs);
        holdSamples = holdSamplesOf ((double) times.holdMs * sampleRate / 1000.0);
        const float lanes[4] { expCoefficient (sampleRate, (double) times.attackMs), expCoefficient (sampleRate, (double) times.stage1Ms),
                               expCoefficient (sampleRate, (double) times.stage3Ms), 0.0f };
        return FloatLanes::load (lanes);
#endif
    }

    ProgrammeResult resultOf (FloatLanes coefficients, int holdSamples) noexcept
    {
        float lanes[4];
        coefficients.store (lanes);
        return { lanes[0], lanes[1], lanes[2], holdSamples };
    }
} // namespace

ProgrammeResult programmeResult (const ProgrammeTimes& times, double sampleRate, double samplesPerMs) noexcept
{
    int holdSamples = 0;
    const auto coefficients = coefficientsOf (times, sampleRate, samplesPerMs, holdSamples);
    return resultOf (coefficients, holdSamples);
}

void ProgrammeDetectors::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    samplesPerMs = sampleRate / 1000.0;
    extensionOnRise = nearestInt (0.04 * sampleRate);
    restartAt (0.0f, 0.0f, 0.0f);
    fastCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.005));
    slowCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.080));
    riseCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.018));
    fallCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.120));
}

void ProgrammeDetectors::restartAt (float levelL, float levelR, float levelLinked) noexcept
{
    const float levels[4] { levelL, levelR, levelLinked, levelLinked };
    fast = slow = FloatLanes::load (levels);
    smoothedTransients = FloatLanes::all (0.0f);

    for (auto& blocks : extensionBlocks)
        blocks = 0;
}

void ProgrammeDetectors::extendHolds() noexcept
{
    float fastLevels[4], slowLevels[4];
    fast.store (fastLevels);
    slow.store (slowLevels);

    for (int detector = 0; detector < 4; ++detector)
        extensionBlocks[detector] = fastLevels[detector] > slowLevels[detector] ? extensionOnRise
                                                                                : std::max (extensionBlocks[detector] - 1, 0);
}

FloatLanes ProgrammeDetectors::resultLanes (int rule, int detector, int& holdSamples) const noexcept
{
    return runVectorised<WideRounding::asBaseline> ([this, rule, detector, &holdSamples]
    {
        return coefficientsOf (ruleTimes (rule, lastTransients[detector], lastReductionsDb[detector], extensionBlocks[detector] > 0),
                               sampleRate, samplesPerMs, holdSamples);
    });
}

void ProgrammeDetectors::resultLanesOfChannels (int rule, FloatLanes& resultL, FloatLanes& resultR, int& holdSamplesL,
                                                int& holdSamplesR) const noexcept
{
    // Two detectors' chain is long enough to repay the wide form's call: it
    // rounds as the baseline does, with three-operand instructions and
    // broadcasts loaded from memory.
    runVectorised<WideRounding::asBaseline> ([&] { channelResults (rule, resultL, resultR, holdSamplesL, holdSamplesR); });
}

forcedinline void ProgrammeDetectors::channelResults (int rule, FloatLanes& resultL, FloatLanes& resultR, int& holdSamplesL,
                                                      int& holdSamplesR) const noexcept
{
    const auto timesOf = [this, rule] (int detector)
    { return ruleTimes (rule, lastTransients[detector], lastReductionsDb[detector], extensionBlocks[detector] > 0); };
    const auto timesL = timesOf (left);
    const auto timesR = timesOf (right);

#if KIRO_FLOAT_LANES_SSE
    // Both detectors' six times in three pairs of lanes and their holds in a
    // fourth: four divisions for the two, each lane as one detector's own.
    const auto perMs = _mm_set1_pd (samplesPerMs);
    __m128d numeratorL, denominatorL, numeratorR, denominatorR, numerator3, denominator3;
    expTermsOf (pairOf (timesL.attackMs, timesL.stage1Ms), perMs, numeratorL, denominatorL);
    expTermsOf (pairOf (timesR.attackMs, timesR.stage1Ms), perMs, numeratorR, denominatorR);
    expTermsOf (pairOf (timesL.stage3Ms, timesR.stage3Ms), perMs, numerator3, denominator3);
    const auto stage3 = _mm_div_pd (numerator3, denominator3);
    const auto holds = _mm_div_pd (_mm_mul_pd (pairOf (timesL.holdMs, timesR.holdMs), _mm_set1_pd (sampleRate)), thousand.get());
    resultL = coefficientLanesOf (_mm_div_pd (numeratorL, denominatorL), stage3);
    resultR = coefficientLanesOf (_mm_div_pd (numeratorR, denominatorR), _mm_unpackhi_pd (stage3, stage3));
    holdSamplesL = holdSamplesOf (_mm_cvtsd_f64 (holds));
    holdSamplesR = holdSamplesOf (_mm_cvtsd_f64 (_mm_unpackhi_pd (holds, holds)));
#else
    resultL = coefficientsOf (timesL, sampleRate, samplesPerMs, holdSamplesL);
    resultR = coefficientsOf (timesR, sampleRate, samplesPerMs, holdSamplesR);
#endif
}

ProgrammeResult ProgrammeDetectors::result (int rule, int detector) const noexcept
{
    int holdSamples = 0;
    const auto coefficients = resultLanes (rule, detector, holdSamples);
    return resultOf (coefficients, holdSamples);
}
} // namespace kiro::engine
