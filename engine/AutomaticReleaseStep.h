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

/** Starts the release stages. The out-of-line start works on a stages of
    its own, so the caller's never has its address taken and a pass can keep
    it in registers; start sets the lengths, the counter and the stage. */
inline void startReleaseStages (ReleaseStages& stages, double sampleRate, float releaseMs) noexcept
{
    ReleaseStages started;
    started.start (sampleRate, releaseMs, stages.fraction1, stages.fraction2);
    stages.stage = started.stage;
    stages.stageCounter = started.stageCounter;
    stages.stage1Length = started.stage1Length;
    stages.stage2Length = started.stage2Length;
}

/** Whether automaticReleaseStep only counts a hold down at this sample: it
    then reads no coefficient. */
inline bool automaticReleaseHolds (float level, float envelope, const ReleaseStages& stages) noexcept
{
    return ! (level > envelope) && (stages.holdCounter >= 1 || stages.secondHoldCounter >= 1);
}

/** One sample of the automatic envelope: attack, hold, second hold, then
    release through stages 1, 2 and 3. The stages share their bookkeeping with
    the manual release, so switching modes carries on from the current stage.

    The attack's step grows with the jump like the manual one, and, like it,
    stops at the level instead of overshooting it on a large jump. */
inline float automaticReleaseStep (float level, float envelope, ReleaseStages& stages,
                                   const AutomaticReleaseCoefficients& c, double sampleRate, float releaseMs) noexcept
{
    if (level > envelope)
    {
        const auto eighth = c.holdSamples / 8;
        auto secondHold = eighth;

        // The cap grows with r, so it cannot bind while the hold is within the smallest one.
        if (eighth < 1)
        {
            secondHold = 1;
        }
        else if (eighth > c.shortestSecondHoldCap)
        {
            const auto r = std::clamp (c.transientRatio, 0.0f, 1.0f);
            secondHold = std::min (nearestInt ((4.0 + 4.0 * (double) r) * sampleRate / 1000.0), eighth);
        }

        stages.holdCounter = c.holdSamples;
        stages.secondHoldCounter = secondHold;
        stages.setIdle();
        return manualAttackStep (envelope, level, c.attack);
    }

    if (stages.holdCounter >= 1)
    {
        --stages.holdCounter;
        return envelope;
    }

    if (stages.secondHoldCounter >= 1)
    {
        --stages.secondHoldCounter;
        return envelope;
    }

    if (stages.stage == 0)
        startReleaseStages (stages, sampleRate, releaseMs);

    auto coefficient = c.stage1;

    if (stages.stage != 1)
    {
        const auto blend = std::clamp (0.35f + 0.1f * std::clamp (c.transientRatio, 0.0f, 1.0f), 0.0f, 0.999f);
        const auto late = (1.0f - blend) * (1.0f - c.stage3);
        coefficient = stages.stage == 2 ? 1.0f - 0.25f * late : 1.0f - late;
    }

    const auto next = level + (envelope - level) * std::max (c.floor, coefficient);
    stages.advance();
    return next;
}
} // namespace kiro::engine
