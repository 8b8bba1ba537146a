/*
 * Splits a release time into the sample lengths of stages 1 and 2 and enters stage 1.
 */
#include "engine/ReleaseStages.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
void ReleaseStages::start (double sampleRate, float releaseMs, float f1, float f2) noexcept
{
    f1 = std::clamp (f1, 0.05f, 0.6f);
    f2 = std::clamp (f2, 0.05f, 0.5f);
    // The scale shrinks both fractions so their sum is at most 0.9: f1 0.6 and f2 0.5 give 0.9 /
    // 1.1, about 0.818 each.
    const auto scale = std::clamp (f1 + f2, 0.1f, 0.9f) / (f1 + f2);

    const auto lengthFor = [&] (float fraction)
    {
        const auto ms = std::max (fraction * scale * releaseMs, 1.0f);
        return std::max (nearestInt ((double) ms * sampleRate / 1000.0), 1);
    };

    stage1Length = lengthFor (f1);
    stage2Length = lengthFor (f2);
    stageCounter = stage1Length;
    stage = 1;
}
} // namespace kiro::engine
