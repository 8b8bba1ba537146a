#pragma once

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The static curve of the compressor: pure functions, so the editor could
    draw them and tests check them exactly. Levels and thresholds in dB.
    Inline: the gain computer runs per sample and channel. */

/** Ratio for a level `overDb` above the threshold: the type's base ratio plus
    a programme-dependent add that grows with the overshoot. */
inline float compressionRatio (int type, float overDb) noexcept
{
    const auto m = std::max (overDb, 0.0f);
    const auto smoothstep = [] (float u) { return u * u * (3.0f - 2.0f * u); };

    switch (type)
    {
        case 0:
        case 1: return compressorTypeTraits (type).ratioBase + 1.5f * std::min (m, 12.0f) / 12.0f;
        case 2: return compressorTypeTraits (type).ratioBase + 0.4f * std::min (m, 12.0f) / 12.0f;
        default:
            return compressorTypeTraits (type).ratioBase
                 + 1.25f * smoothstep (std::clamp ((m - 14.0f) / 10.0f, 0.0f, 1.0f))
                 + 0.5f * smoothstep (std::clamp ((m - 8.0f) / 6.0f, 0.0f, 1.0f));
    }
}

/** Soft-knee width in dB: 0 for a hard knee (hardBlend 1), wider at lower thresholds. */
inline float kneeWidthDb (float thresholdDb, float hardBlend) noexcept
{
    return (2.5f + 0.35f * std::max (-thresholdDb, 0.0f)) * (1.0f - hardBlend);
}

/** Gain change in dB (<= 0) for a detector level in dB: knee, the -48 dB cap
    and the easing of deep reductions by up to 15 %. */
inline float gainChangeDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    const auto over = levelDb - thresholdDb;
    const auto knee = kneeWidthDb (thresholdDb, hardBlend);

    if (knee < 1.0e-6f ? over <= 0.0f : over <= -0.5f * knee)
        return 0.0f;

    const auto slope = -(1.0f - 1.0f / compressionRatio (type, over));
    auto change = knee >= 1.0e-6f && over < 0.5f * knee
                    ? slope * (over + 0.5f * knee) * (over + 0.5f * knee) / (2.0f * knee)
                    : slope * over;

    change = std::max (change, -48.0f);
    return change * std::clamp (1.0f - 0.01f * std::abs (change), 0.85f, 1.0f);
}

/** The gain computer's level in dB of a linear envelope, floored at -100 dB. */
inline float gainComputerLevelDb (float envelope) noexcept
{
    return std::max (decibelsPerNeper * fastLn (envelope + 1.0e-20f), -100.0f);
}

/** The gain computer's result for a level in dB: the change in dB (<= 0)
    and the linear gain 10^(change/20). */
struct GainComputerResult
{
    float gain;
    float changeDb;
};

inline GainComputerResult gainComputerResult (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    const auto change = gainChangeDb (levelDb, thresholdDb, type, hardBlend);

    if (change == 0.0f)
        return { 1.0f, 0.0f };

    // The cap keeps change above -100 dB.
    return { fastExp (nepersPerDecibel * change), change };
}

/** Linear gain for a level in dB. */
inline float gainForLevelDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    return gainComputerResult (levelDb, thresholdDb, type, hardBlend).gain;
}

/** Linear gain for a linear envelope level. */
inline float gainFor (float envelope, float thresholdDb, int type, float hardBlend) noexcept
{
    return gainForLevelDb (gainComputerLevelDb (envelope), thresholdDb, type, hardBlend);
}

//==============================================================================
/** The gain computer in four lanes at once (two channels, or four samples),
    each lane with its own threshold and hard blend: every step as in the
    scalar functions above, the branches taken per lane by selects. Divisions
    by values that do not depend on the level are multiplications by their
    inverses here (a difference of a rounding step). */
forcedinline FloatLanes gainComputerLevelDb (FloatLanes envelope) noexcept
{
    return FloatLanes::max (FloatLanes::all (-100.0f), decibelsPerNeper * fastLn (envelope + 1.0e-20f));
}

struct GainComputerLanes
{
    FloatLanes gain;
    FloatLanes changeDb;
};

forcedinline GainComputerLanes gainComputerResult (FloatLanes levelDb, FloatLanes thresholdDb, FloatLanes hardBlend, int type) noexcept
{
    using Lanes = FloatLanes;
    const auto zero = Lanes::all (0.0f);
    const auto over = levelDb - thresholdDb;
    const auto knee = (2.5f + 0.35f * Lanes::max (zero, Lanes::negate (thresholdDb))) * (1.0f - hardBlend);

    // compressionRatio
    const auto m = Lanes::max (zero, over);
    const auto smoothstep = [] (Lanes u) { return u * u * (3.0f - 2.0f * u); };
    const auto unit = [zero] (Lanes u) { return Lanes::clampOf (u, zero, Lanes::all (1.0f)); };
    const auto base = compressorTypeTraits (type).ratioBase;
    Lanes ratio;

    switch (type)
    {
        case 0:
        case 1: ratio = base + (1.5f / 12.0f) * Lanes::min (Lanes::all (12.0f), m); break;
        case 2: ratio = base + (0.4f / 12.0f) * Lanes::min (Lanes::all (12.0f), m); break;
        default:
            ratio = base + 1.25f * smoothstep (unit ((m - 14.0f) * 0.1f))
                  + 0.5f * smoothstep (unit ((m - 8.0f) * (1.0f / 6.0f)));
            break;
    }

    // gainChangeDb
    const auto hardKnee = Lanes::lessThan (knee, Lanes::all (1.0e-6f));
    const auto halfKnee = 0.5f * knee;
    const auto below = Lanes::lessOrEqual (over, Lanes::select (hardKnee, zero, zero - halfKnee));
    const auto slope = Lanes::negate (1.0f - Lanes::all (1.0f) / ratio);
    const auto inKnee = over + halfKnee;
    const auto soft = Lanes::both (Lanes::lessOrEqual (Lanes::all (1.0e-6f), knee), Lanes::lessThan (over, halfKnee));
    auto change = Lanes::select (soft, slope * inKnee * inKnee * (Lanes::all (1.0f) / (2.0f * knee)), slope * over);

    change = Lanes::max (Lanes::all (-48.0f), change);
    change = change * Lanes::clampOf (1.0f - 0.01f * Lanes::abs (change), Lanes::all (0.85f), Lanes::all (1.0f));
    change = Lanes::select (below, zero, change);

    // gainComputerResult: 10^(change/20), exactly 1 for no change.
    const auto none = Lanes::equal (change, zero);
    return { Lanes::select (none, Lanes::all (1.0f), fastExp (nepersPerDecibel * change)), Lanes::select (none, zero, change) };
}
} // namespace kiro::engine
