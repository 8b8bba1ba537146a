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
    lane by selects; the float forms below run the same code in one lane, so
    the editor could draw the curve and tests check it. Divisions by values
    that do not depend on the level are multiplications by their inverses. */

/** Ratio for a level `overDb` above the threshold: the type's base ratio plus
    a programme-dependent add that grows with the overshoot. */
forcedinline FloatLanes compressionRatio (int type, FloatLanes overDb) noexcept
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
forcedinline FloatLanes kneeWidthDb (FloatLanes thresholdDb, FloatLanes hardBlend) noexcept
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

forcedinline KneeLanes kneeLanes (FloatLanes thresholdDb, FloatLanes hardBlend) noexcept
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
    and the easing of deep reductions by up to 15 %. With mayBeSoft false the
    knee must be hard in every lane: the rounding is left out. */
template <bool mayBeSoft = true>
forcedinline FloatLanes gainChangeDb (FloatLanes levelDb, const KneeLanes& knee, int type) noexcept
{
    using Lanes = FloatLanes;
    const auto zero = Lanes::all (0.0f);
    const auto over = levelDb - knee.thresholdDb;
    const auto ratio = compressionRatio (type, over);
    const auto below = Lanes::lessOrEqual (over, knee.belowLimit);
    const auto slope = Lanes::negate (1.0f - Lanes::all (1.0f) / ratio);
    auto change = slope * over;

    if constexpr (mayBeSoft)
    {
        const auto inKnee = over + knee.halfKnee;
        const auto soft = Lanes::both (knee.softKnee, Lanes::lessThan (over, knee.halfKnee));
        change = Lanes::select (soft, slope * inKnee * inKnee * knee.inverseTwiceKnee, change);
    }

    change = Lanes::max (Lanes::all (-48.0f), change);
    change = change * Lanes::clampOf (1.0f - 0.01f * Lanes::abs (change), Lanes::all (0.85f), Lanes::all (1.0f));
    return Lanes::select (below, zero, change);
}

forcedinline FloatLanes gainChangeDb (FloatLanes levelDb, FloatLanes thresholdDb, FloatLanes hardBlend, int type) noexcept
{
    return gainChangeDb (levelDb, kneeLanes (thresholdDb, hardBlend), type);
}

/** The gain computer's level in dB of a linear envelope, floored at -100 dB. */
forcedinline FloatLanes gainComputerLevelDb (FloatLanes envelope) noexcept
{
    return FloatLanes::max (FloatLanes::all (-100.0f), decibelsPerNeper * fastLn (envelope + 1.0e-20f));
}

/** The gain computer's result for a level in dB: the change in dB (<= 0)
    and the linear gain 10^(change/20), exactly 1 for no change. */
struct GainComputerLanes
{
    FloatLanes gain;
    FloatLanes changeDb;
};

/** The result for a change in dB. */
forcedinline GainComputerLanes gainComputerResult (FloatLanes change) noexcept
{
    const auto zero = FloatLanes::all (0.0f);
    const auto none = FloatLanes::equal (change, zero);
    // The cap keeps change above -100 dB.
    return { FloatLanes::select (none, FloatLanes::all (1.0f), fastExp (nepersPerDecibel * change)), FloatLanes::select (none, zero, change) };
}

forcedinline GainComputerLanes gainComputerResult (FloatLanes levelDb, FloatLanes thresholdDb, FloatLanes hardBlend, int type) noexcept
{
    return gainComputerResult (gainChangeDb (levelDb, thresholdDb, hardBlend, type));
}

//==============================================================================
// The same curve for one value.

inline float compressionRatio (int type, float overDb) noexcept
{
    return compressionRatio (type, FloatLanes::all (overDb)).left();
}

inline float kneeWidthDb (float thresholdDb, float hardBlend) noexcept
{
    return kneeWidthDb (FloatLanes::all (thresholdDb), FloatLanes::all (hardBlend)).left();
}

inline float gainChangeDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    return gainChangeDb (FloatLanes::all (levelDb), FloatLanes::all (thresholdDb), FloatLanes::all (hardBlend), type).left();
}

/** Linear gain for a linear envelope level. */
inline float gainFor (float envelope, float thresholdDb, int type, float hardBlend) noexcept
{
    const auto levelDb = gainComputerLevelDb (FloatLanes::all (envelope));
    return gainComputerResult (levelDb, FloatLanes::all (thresholdDb), FloatLanes::all (hardBlend), type).gain.left();
}
} // namespace kiro::engine
