#pragma once

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** The static curve of the compressor, levels and thresholds in dB. The
    engine runs it in four lanes at once (two channels, or four samples),
    each lane with its own threshold and hard blend, the branches taken per
    lane by selects. Divisions by values that do not depend on the level are
    multiplications by their inverses. */

/** Ratio for a level `overDb` above the threshold: the type's base ratio plus
    a programme-dependent add that grows with the overshoot. */
inline FloatLanes compressionRatio (int type, FloatLanes overDb) noexcept
{
    using Lanes = FloatLanes;
    const auto zero = Lanes::all (0.0f);
    const auto m = Lanes::max (zero, overDb);
    const auto smoothstep = [] (Lanes u) { return u * u * (3.0f - 2.0f * u); };
    const auto unit = [zero] (Lanes u) { return Lanes::clampOf (u, zero, Lanes::all (1.0f)); };
    const auto base = compressorTypeTraits (type).ratioBase;

    switch (type)
    {
        case 0:
        case 1: return base + (1.5f / 12.0f) * Lanes::min (Lanes::all (12.0f), m);
        case 2: return base + (0.4f / 12.0f) * Lanes::min (Lanes::all (12.0f), m);
        default:
            return base + 1.25f * smoothstep (unit ((m - 14.0f) * 0.1f))
                 + 0.5f * smoothstep (unit ((m - 8.0f) * (1.0f / 6.0f)));
    }
}

/** Soft-knee width in dB: 0 for a hard knee (hardBlend 1), wider at lower thresholds. */
inline FloatLanes kneeWidthDb (FloatLanes thresholdDb, FloatLanes hardBlend) noexcept
{
    return (2.5f + 0.35f * FloatLanes::max (FloatLanes::all (0.0f), FloatLanes::negate (thresholdDb))) * (1.0f - hardBlend);
}

/** What the curve needs of a threshold and hard blend, apart from the level:
    computed once where both hold for a block. */
struct KneeLanes
{
    FloatLanes thresholdDb;
    FloatLanes halfKnee;
    FloatLanes belowLimit;      // over at or under this: no change
    FloatLanes::Mask softKnee;  // lanes with a knee to round
    FloatLanes inverseTwiceKnee;
};

inline KneeLanes kneeLanes (FloatLanes thresholdDb, FloatLanes hardBlend) noexcept
{
    using Lanes = FloatLanes;
    const auto zero = Lanes::all (0.0f);
    const auto knee = kneeWidthDb (thresholdDb, hardBlend);
    const auto halfKnee = 0.5f * knee;
    const auto hardKnee = Lanes::lessThan (knee, Lanes::all (1.0e-6f));
    return { thresholdDb, halfKnee, Lanes::select (hardKnee, zero, zero - halfKnee),
             Lanes::lessOrEqual (Lanes::all (1.0e-6f), knee), Lanes::all (1.0f) / (2.0f * knee) };
}

/** Gain change in dB (<= 0) for a detector level in dB: knee, the -48 dB cap
    and the easing of deep reductions by up to 15 %. */
inline FloatLanes gainChangeDb (FloatLanes levelDb, const KneeLanes& knee, int type) noexcept
{
    using Lanes = FloatLanes;
    const auto zero = Lanes::all (0.0f);
    const auto over = levelDb - knee.thresholdDb;
    const auto ratio = compressionRatio (type, over);
    const auto below = Lanes::lessOrEqual (over, knee.belowLimit);
    // The slope 1/ratio - 1 times the overshoot, or inside a soft knee its rounded form.
    const auto inKnee = over + knee.halfKnee;
    const auto soft = Lanes::both (knee.softKnee, Lanes::lessThan (over, knee.halfKnee));
    const auto shaped = Lanes::select (soft, inKnee * inKnee * knee.inverseTwiceKnee, over);
    auto change = shaped / ratio - shaped;

    change = Lanes::max (Lanes::all (-48.0f), change);
    change = change * Lanes::clampOf (1.0f - 0.01f * Lanes::abs (change), Lanes::all (0.85f), Lanes::all (1.0f));
    return Lanes::select (below, zero, change);
}

/** The gain computer's level in dB of a linear envelope, floored at -100 dB
    (an envelope of 0 too). */
inline FloatLanes gainComputerLevelDb (FloatLanes envelope) noexcept
{
    return FloatLanes::max (FloatLanes::all (-100.0f), decibelsPerNeper * fastLn (envelope));
}

//==============================================================================
// The feedback type's side-chain hears the input through the gain of the
// previous sample, so ln, the curve and exp lie on one serial chain per
// sample. This form of gainOfDb evaluates the polynomial in an order
// with a shorter chain (within a few float roundings of it); only that chain
// takes it.

/** value times the gain of a change of -100 dB or more (gainOfDb) as
    value 2^k 2^f: k rounded by adding 1.5 2^23 (the sum's low bits hold k),
    2^f by fastExp's polynomial with its coefficients scaled for f, and
    value 2^k taken into its last terms, so that no multiplication follows
    them. A change of 0 gives the value itself. */
inline FloatLanes withGainChangeOnChain (FloatLanes value, FloatLanes change) noexcept
{
#if KIRO_FLOAT_LANES_SSE
    constexpr float roundingShift = 12582912.0f;
    constexpr float octavesPerDecibel = 0.16609640474f; // log2 (10) / 20
    const auto shifted = change * octavesPerDecibel + roundingShift;
    const auto k = shifted - roundingShift;
    const auto f = change * octavesPerDecibel - k;
    const FloatLanes scale { _mm_castsi128_ps (_mm_add_epi32 (_mm_slli_epi32 (_mm_castps_si128 (shifted.v), 23),
                                                             _mm_set1_epi32 (0x3f800000))) };
    const auto scaled = value * scale;

    const auto f2 = f * f;
    const auto f4 = f2 * f2;
    const auto low = 2.4022650719e-1f + 5.5504105985e-2f * f;
    const auto middle = 9.6179284155e-3f + 1.3333747629e-3f * f;
    const auto high = 1.5506794443e-4f + 1.5279194486e-5f * f;
    return (low + f2 * middle + f4 * high) * (f2 * scaled) + (1.0f + 6.9314718246e-1f * f) * scaled;
#else
    return value * gainOfDb (change);
#endif
}
} // namespace kiro::engine
