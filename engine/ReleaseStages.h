#pragma once

#include "engine/EngineMath.h"

#include <algorithm>
#include <cstdint>

namespace kiro::engine
{
/** A channel's hold counters and three-stage release bookkeeping. Shared by
    the manual and the automatic release, so a switch in either direction
    continues from the current stage. */
struct ReleaseStages
{
    int holdCounter = 0;
    int secondHoldCounter = 0;
    std::uint8_t stage = 0; // 0 idle, then 1, 2, 3
    int stageCounter = 0;
    int stage1Length = 0;
    int stage2Length = 0;

    void setIdle() noexcept
    {
        stage = 0;
        stageCounter = 0;
    }

    /** Splits the release time into stage lengths by the two fractions and
        enters stage 1. */
    void start (double sampleRate, float releaseMs, float f1, float f2) noexcept
    {
        f1 = std::clamp (f1, 0.05f, 0.6f);
        f2 = std::clamp (f2, 0.05f, 0.5f);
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

    /** One sample of stages 1 and 2; stage 3 lasts until the next attack. */
    void advance() noexcept
    {
        if (stage != 1 && stage != 2)
            return;

        if (--stageCounter > 0)
            return;

        if (stage == 1)
        {
            stage = 2;
            stageCounter = stage2Length;
        }
        else
        {
            stage = 3;
        }
    }
};
} // namespace kiro::engine
