#pragma once

#include <juce_core/juce_core.h>

namespace Tovrin::ui
{
/** Dialog fades in and out over this long. */
inline constexpr double dialogFadeMs = 250.0;

/** Share of a fade that has passed, 0..1. */
inline double fadeProgress (double elapsedMs, double durationMs = dialogFadeMs) noexcept
{
    return durationMs > 0.0 ? juce::jlimit (0.0, 1.0, elapsedMs / durationMs) : 1.0;
}

/** The ease of every toolkit fade: slow at both ends. */
inline double smoothstep (double t) noexcept
{
    return t * t * (3.0 - 2.0 * t);
}
} // namespace Tovrin::ui
