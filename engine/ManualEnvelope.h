#pragma once

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
/** The manual envelope's steps toward a detector level (linear amplitudes).

    Attack: the step factor grows with the jump (0.1 at no jump, 1 at a jump
    of 0.5), so larger jumps attack faster. It is limited so that the envelope
    never passes the level it moves toward. */
inline float manualAttackStep (float envelope, float level, float attackCoefficient) noexcept
{
    const auto k = 0.1f + 0.9f * (level - envelope) / 0.5f;
    const auto keep = 1.0f - (1.0f - attackCoefficient) * k;
    return level + (keep > 0.0f ? keep : 0.0f) * (envelope - level);
}

inline float manualReleaseStep (float envelope, float level, float releaseCoefficient) noexcept
{
    return level + releaseCoefficient * (envelope - level);
}

/** Release time for the left (or linked) envelope: up to 15 % shorter while
    the envelope is within 6 dB of the threshold, then held to 10..1500 ms. */
inline float nearThresholdReleaseMs (float envelope, float thresholdDb, float releaseMs) noexcept
{
    const auto levelDb = fastGainToDb (std::max (envelope + 1.0e-20f, 1.0e-20f));
    const auto near = std::clamp (1.0f - std::abs (levelDb - thresholdDb) / 6.0f, 0.0f, 1.0f);
    return std::clamp ((1.0f - 0.15f * near) * releaseMs, 10.0f, 1500.0f);
}
} // namespace kiro::engine
