/*
 * Computes the compressor's static curve one value at a time. gainFor takes a linear envelope to
 * dB and hands it to gainChangeDb, which measures the overshoot above the threshold. The slope
 * comes from compressionRatio, the type's base ratio plus an add that grows with the overshoot,
 * and kneeWidthDb sets how far the knee rounds it. The capped, eased change returns to gainFor as
 * a linear gain.
 */
#include "engine/GainComputer.h"

#include "engine/CompressorType.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
    float smoothstep (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

    float programmeAdd (int type, float overDb) noexcept
    {
        const auto m = std::max (overDb, 0.0f);

        switch (type)
        {
            case 0:
            // An overshoot of 6 dB adds 1.5 * 6 / 12 = 0.75; from 12 dB on the add stays at 1.5.
            case 1: return 1.5f * std::clamp (m, 0.0f, 12.0f) / 12.0f;
            case 2: return 0.4f * std::clamp (m, 0.0f, 12.0f) / 12.0f;
            default:
                return 1.25f * smoothstep (std::clamp ((m - 14.0f) / 10.0f, 0.0f, 1.0f))
                     + 0.5f * smoothstep (std::clamp ((m - 8.0f) / 6.0f, 0.0f, 1.0f));
        }
    }
} // namespace

float compressionRatio (int type, float overDb) noexcept
{
    return compressorTypeTraits (type).ratioBase + programmeAdd (type, overDb);
}

float kneeWidthDb (float thresholdDb, float hardBlend) noexcept
{
    return (2.5f + 0.35f * std::max (-thresholdDb, 0.0f)) * (1.0f - hardBlend);
}

float gainChangeDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    const auto over = levelDb - thresholdDb;
    const auto slope = -(1.0f - 1.0f / compressionRatio (type, over));
    const auto knee = kneeWidthDb (thresholdDb, hardBlend);

    auto change = 0.0f;

    // The soft branch's quadratic is 0 at over = -knee/2 and equals slope * over at +knee/2, so
    // the curve has no step at either edge.
    if (knee < 1.0e-6f)
        change = over > 0.0f ? slope * over : 0.0f;
    else if (over <= -0.5f * knee)
        change = 0.0f;
    else if (over < 0.5f * knee)
        change = slope * (over + 0.5f * knee) * (over + 0.5f * knee) / (2.0f * knee);
    else
        change = slope * over;

    change = std::max (change, -48.0f);
    // A change of -20 dB gives a factor of 1 - 0.2 = 0.8, clamped to 0.85, so -17 dB.
    return change * std::clamp (1.0f - 0.01f * std::abs (change), 0.85f, 1.0f);
}

float gainFor (float envelope, float thresholdDb, int type, float hardBlend) noexcept
{
    // The 1e-20 keeps log10 finite for an envelope of 0, which then floors at -100 dB.
    const auto levelDb = std::max (20.0f * std::log10 (envelope + 1.0e-20f), -100.0f);
    const auto change = gainChangeDb (levelDb, thresholdDb, type, hardBlend);
    return change <= -100.0f ? 0.0f : std::pow (10.0f, change / 20.0f);
}
} // namespace kiro::engine
