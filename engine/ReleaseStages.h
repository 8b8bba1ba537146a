#pragma once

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
    float fraction1 = 0.3f;
    float fraction2 = 0.2f;

    void reset() noexcept { *this = ReleaseStages {}; }

    void setIdle() noexcept
    {
        stage = 0;
        stageCounter = 0;
    }

    /** Splits the release time into stage lengths by the two fractions and
        enters stage 1. */
    void start (double sampleRate, float releaseMs, float f1, float f2) noexcept;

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
