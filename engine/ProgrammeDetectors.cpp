/*
 * Turns a block's programme reading into the automatic release's times and coefficients, and keeps
 * four detector lanes (left, right, linked and linked again) moving together. programmeRuleTimes
 * maps a rule, transient l, deepest reduction b and hold extension to times in ms, and
 * programmeResult turns those times into per-sample coefficients and a hold in samples. prepare
 * must run first, since it sets the rate, the rise extension and the lane coefficients.
 */
#include "engine/ProgrammeDetectors.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
    float lerp (float a, float b, float x) noexcept { return a + (b - a) * x; }

    /** Stage 1 lasts a share of the base time, at least a floor; stage 3 a
        multiple of it, at most a cap. */
    void setStages (ProgrammeTimes& times, float baseMs, float stage1Share, float stage1FloorMs, float stage3Share,
                    float stage3CapMs) noexcept
    {
        times.stage1Ms = std::max (stage1Share * baseMs, stage1FloorMs);
        times.stage3Ms = std::min (stage3Share * baseMs, stage3CapMs);
    }
} // namespace

ProgrammeTimes programmeRuleTimes (int rule, float l, float b, bool holdExtended) noexcept
{
    // g is the reduction depth as a share of 12 dB: b = -6 gives 0.5, and b of 0 or above gives 0.
    const auto g = clamp01 (-b / 12.0f);
    const auto o = 1.0f - l;
    ProgrammeTimes times;

    switch (rule)
    {
        case 0:
        {
            // For l = 0 and g = 0.5, base is lerp (360, 2600, 0.5) = 1480 ms, so stage 1 is 266.4
            // ms and stage 3 is 3848 ms, under its 5000 ms cap.
            const auto base = lerp (120.0f + 240.0f * o, 650.0f + 1950.0f * o, g);
            times.holdMs = 10.0f + 14.0f * o;
            setStages (times, base, 0.18f, 25.0f, 2.6f, 5000.0f);
            times.attackMs = 28.0f - 16.0f * l;
            break;
        }
        case 1:
        {
            // With l = 0 and b = -6, this gives a base of 830 ms, stage 1 of 207.5 ms, stage 3 of
            // 1660 ms, a 3 ms hold and a 10 ms attack.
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
            // Depth rises from 0 at 8 dB of reduction to 1 at 14 dB; at b = -14, g is 1 and the
            // base is 1.55 x 900 = 1395 ms.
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

ProgrammeResult programmeResult (const ProgrammeTimes& times, double sampleRate) noexcept
{
    // Holds are rounded to whole samples and never go below 0: 16 ms at 48 kHz is 768 samples.
    return { expCoefficient (sampleRate, (double) times.attackMs), expCoefficient (sampleRate, (double) times.stage1Ms),
             expCoefficient (sampleRate, (double) times.stage3Ms),
             std::max (nearestInt ((double) times.holdMs * sampleRate / 1000.0), 0) };
}

void ProgrammeDetectors::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // 40 ms in samples (1920 at 48 kHz), although extendHolds counts it down by one per call.
    extensionOnRise = nearestInt (0.04 * sampleRate);
    restartAt (0.0f, 0.0f, 0.0f);
    fastCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.005));
    slowCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.080));
    riseCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.018));
    fallCoefficient = FloatLanes::all (perSampleCoefficient (sampleRate, 0.120));
}

void ProgrammeDetectors::restartAt (float levelL, float levelR, float levelLinked) noexcept
{
    // The linked level fills lanes 2 and 3, so all four lanes hold a defined level.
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

    // A counter resets to extensionOnRise while its fast level is above its slow one; otherwise it
    // drops by one per call and stops at 0.
    for (int detector = 0; detector < 4; ++detector)
        extensionBlocks[detector] = fastLevels[detector] > slowLevels[detector] ? extensionOnRise
                                                                                : std::max (extensionBlocks[detector] - 1, 0);
}

ProgrammeResult ProgrammeDetectors::result (int rule, int detector) const noexcept
{
    // The hold is extended while this detector's counter is above 0.
    return programmeResult (programmeRuleTimes (rule, lastTransients[detector], lastReductionsDb[detector], extensionBlocks[detector] > 0),
                            sampleRate);
}
} // namespace kiro::engine
