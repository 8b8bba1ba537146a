#pragma once

#include "engine/EngineMath.h"
#include "engine/ManualEnvelope.h"
#include "engine/ReleaseStages.h"

#include <algorithm>

namespace kiro::engine
{
/** The per-sample values that drive one automatic envelope. */
struct AutomaticReleaseCoefficients
{
    float attack = 1.0f;         // smoothed attack coefficient
    float stage1 = 1.0f;         // stage-1 release coefficient
    float stage3 = 1.0f;         // stage-3 release coefficient, stage 2 derives from it
    float floor = 0.0f;          // the slowest release allowed: 60 dB in the release time
    float transientRatio = 1.0f; // r: near 1 steady or falling, 0.5 or below on a rise
    int holdSamples = 0;
    int shortestSecondHoldCap = 0; // the cap at r = 0, when known: no longer cap applies below it
};

/** Starts the release stages with the fractions the stages hold. */
inline void startReleaseStages (ReleaseStages& stages, double sampleRate, float releaseMs) noexcept
{
    stages.start (sampleRate, releaseMs, stages.fraction1, stages.fraction2);
}

/** The automatic envelope's attack: the hold and the second hold start
    over, and the envelope steps toward the level like the manual one, never
    past it. The second hold is an eighth of the hold, at least 1, capped by
    4 to 8 ms as the transient ratio r (0..1, from ratioOf) grows; the cap
    grows with r, so it cannot bind while the hold is within the smallest
    one, and r is asked for only when it can. */
template <typename RatioOf>
inline float automaticAttackStep (float level, float envelope, ReleaseStages& stages, float attack, int holdSamples,
                                  int shortestSecondHoldCap, double sampleRate, RatioOf&& ratioOf) noexcept
{
    const auto eighth = holdSamples / 8;
    auto secondHold = eighth;

    if (eighth < 1)
        secondHold = 1;
    else if (eighth > shortestSecondHoldCap)
        secondHold = std::min (nearestInt ((4.0 + 4.0 * (double) ratioOf()) * sampleRate / 1000.0), eighth);

    stages.holdCounter = holdSamples;
    stages.secondHoldCounter = secondHold;
    stages.setIdle();
    return manualAttackStep (envelope, level, attack);
}

/** Counts the hold, then the second hold, down by a sample; false once both are over. */
inline bool automaticHoldStep (ReleaseStages& stages) noexcept
{
    if (stages.holdCounter >= 1)
    {
        --stages.holdCounter;
        return true;
    }

    if (stages.secondHoldCounter >= 1)
    {
        --stages.secondHoldCounter;
        return true;
    }

    return false;
}

/** One sample of the started release stages 1, 2 and 3. `ratio` is r within
    0..1 (or NaN, which carries through as a clamp would leave it). */
inline float automaticReleaseStageStep (float level, float envelope, ReleaseStages& stages, float stage1, float stage3,
                                        float floor, float ratio) noexcept
{
    auto coefficient = stage1;

    if (stages.stage != 1)
    {
        // The blend stays within 0.35..0.45, so it needs no clamp of its own.
        const auto blend = 0.35f + 0.1f * ratio;
        const auto late = (1.0f - blend) * (1.0f - stage3);
        coefficient = stages.stage == 2 ? 1.0f - 0.25f * late : 1.0f - late;
    }

    const auto next = level + (envelope - level) * std::max (floor, coefficient);
    stages.advance();
    return next;
}

/** One sample of the automatic envelope: attack, hold, second hold, then
    release through stages 1, 2 and 3. The stages share their bookkeeping with
    the manual release, so switching modes carries on from the current stage. */
inline float automaticReleaseStep (float level, float envelope, ReleaseStages& stages,
                                   const AutomaticReleaseCoefficients& c, double sampleRate, float releaseMs) noexcept
{
    const auto ratio = std::clamp (c.transientRatio, 0.0f, 1.0f);

    if (level > envelope)
        return automaticAttackStep (level, envelope, stages, c.attack, c.holdSamples, c.shortestSecondHoldCap, sampleRate,
                                    [ratio] { return ratio; });

    if (automaticHoldStep (stages))
        return envelope;

    if (stages.stage == 0)
        startReleaseStages (stages, sampleRate, releaseMs);

    return automaticReleaseStageStep (level, envelope, stages, c.stage1, c.stage3, c.floor, ratio);
}
} // namespace kiro::engine
