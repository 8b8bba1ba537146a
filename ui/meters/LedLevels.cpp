/*
 * Turns a level into per-LED brightness targets against fifteen thresholds, then eases each stored
 * brightness towards its target every call. Attack is fast and release slow, and tiny gaps snap
 * shut. The change flag it returns lets callers repaint only when needed.
 */
#include "ui/meters/LedLevels.h"

#include <algorithm>
#include <cmath>

float ledPartialBrightness (float fraction) noexcept
{
    const auto q = fraction > 0.0f ? std::min (fraction, 1.0f) : 0.0f;   // NaN counts as 0
    // A smoothstep of the clamped fraction: 0.5 stays 0.5, giving (0.42 / 0.92) × 0.82 + 0.1 ≈
    // 0.47. A full fraction gives 0.92.
    const auto s = q * q * (3.0f - 2.0f * q);

    if (s < 0.08f)
        return 0.0f;

    return std::min ((s - 0.08f) / 0.92f * 0.82f + 0.1f, 0.92f);
}

namespace
{
float targetBrightness (float x, const LedThresholds& t, std::size_t i, bool inverted) noexcept
{
    if (! inverted)
    {
        if (x >= t[i])
            return 1.0f;
        // Only the band between the previous threshold and this one gives partial light, so LED 1
        // is either on or off. The max guards equal thresholds.
        if (i > 0 && t[i - 1] < x && x < t[i])
            return ledPartialBrightness ((x - t[i - 1]) / std::max (t[i] - t[i - 1], 0.001f));
        return 0.0f;
    }

    if (x <= t[i])
        return 1.0f;
    if (i > 0 && t[i] < x && x < t[i - 1])
        return ledPartialBrightness ((t[i - 1] - x) / std::max (t[i - 1] - t[i], 0.001f));
    return 0.0f;
}
} // namespace

bool updateLedLevels (float levelDb, const LedThresholds& thresholdsDb, LedBrightness& brightness, bool inverted) noexcept
{
    constexpr float attackRate = 0.45f;
    constexpr float releaseRate = 0.15f;
    constexpr float snapDistance = 0.002f;
    constexpr float visibleChange = 0.003f;

    auto changed = false;

    for (std::size_t i = 0; i < brightness.size(); ++i)
    {
        const auto target = targetBrightness (levelDb, thresholdsDb, i, inverted);
        const auto old = brightness[i];
        // From 0 towards 1, one step gives 0.45; from 1 towards 0, it gives 0.85.
        auto next = old + (target - old) * (target > old ? attackRate : releaseRate);

        // Snapping ends the endless approach, so a settled LED stops reporting changes.
        if (std::abs (next - target) < snapDistance)
            next = target;

        next = std::clamp (next, 0.0f, 1.0f);
        changed = changed || std::abs (next - old) > visibleChange;
        brightness[i] = next;
    }

    return changed;
}
