#pragma once

#include "engine/EngineMath.h"
#include "engine/ManualEnvelope.h"
#include "engine/ReleaseStages.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace kiro::engine
{
/** One sample of the automatic envelope: attack, hold, second hold, then
    release through stages 1, 2 and 3. The stages share their bookkeeping with
    the manual release, so switching modes carries on from the current stage.

    The programme gives the sample's attack coefficient, its floor (the
    slowest release allowed: 60 dB in the release time), holdSamples and
    shortestSecondHoldCap (the cap at r = 0, when known: no longer cap applies
    below it), and what only some samples read: transientRatio(), r within
    0..1 (near 1 steady or falling, 0.5 or below on a rise; NaN carries
    through as a clamp would leave it); releaseFractions(), the stages'
    fractions as a release begins; and releaseCoefficients (r), the stage-1
    and stage-3 coefficients (stage 2 derives from stage 3). */
template <typename Programme>
inline float automaticReleaseStep (float level, float envelope, ReleaseStages& stages, const Programme& programme,
                                   double sampleRate, float releaseMs) noexcept
{
    if (level > envelope)
    {
        // The hold and the second hold start over. The second hold is an
        // eighth of the hold, at least 1, capped by 4 to 8 ms as r grows; the
        // cap grows with r, so it cannot bind while the hold is within the
        // smallest one, and r is asked for only when it can.
        const auto eighth = programme.holdSamples / 8;
        auto secondHold = eighth;

        if (eighth < 1)
            secondHold = 1;
        else if (eighth > programme.shortestSecondHoldCap)
            secondHold = std::min (nearestInt ((4.0 + 4.0 * (double) programme.transientRatio()) * sampleRate / 1000.0), eighth);

        stages.holdCounter = programme.holdSamples;
        stages.secondHoldCounter = secondHold;
        stages.setIdle();
        return manualAttackStep (envelope, level, programme.attack);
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
    {
        const auto [fraction1, fraction2] = programme.releaseFractions();
        stages.start (sampleRate, releaseMs, fraction1, fraction2);
    }

    const auto ratio = programme.transientRatio();
    const auto [stage1, stage3] = programme.releaseCoefficients (ratio);
    auto coefficient = stage1;

    if (stages.stage != 1)
    {
        // The blend stays within 0.35..0.45, so it needs no clamp of its own.
        const auto blend = 0.35f + 0.1f * ratio;
        const auto late = (1.0f - blend) * (1.0f - stage3);
        coefficient = stages.stage == 2 ? 1.0f - 0.25f * late : 1.0f - late;
    }

    const auto next = level + (envelope - level) * std::max (programme.floor, coefficient);
    stages.advance();
    return next;
}
} // namespace kiro::engine
