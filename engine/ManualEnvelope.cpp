/*
 * Shortens the release by up to 15 % near the threshold: at the threshold 200 ms becomes 170 ms,
 * and 3 dB away it becomes 185 ms.
 */
#include "engine/ManualEnvelope.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
float nearThresholdReleaseMs (float envelope, float thresholdDb, float releaseMs) noexcept
{
    // The 1e-20 floor keeps the level in dB finite for an envelope of 0 or below.
    const auto levelDb = fastGainToDb (std::max (envelope + 1.0e-20f, 1.0e-20f));
    const auto near = std::clamp (1.0f - std::abs (levelDb - thresholdDb) / 6.0f, 0.0f, 1.0f);
    return std::clamp ((1.0f - 0.15f * near) * releaseMs, 10.0f, 1500.0f);
}
} // namespace kiro::engine
