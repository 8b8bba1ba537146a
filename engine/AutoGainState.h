#pragma once

#include <atomic>
#include <cstdint>

namespace kiro::engine
{
/** The auto-gain's make-up gains (linear) and input compensations (dB). */
struct AutoGainState
{
    float gainL = 1.0f;
    float gainR = 1.0f;
    float compensationDbL = 0.0f;
    float compensationDbR = 0.0f;
    float targetL = 1.0f;
    float targetR = 1.0f;
    float compensationTargetDbL = 0.0f;
    float compensationTargetDbR = 0.0f;
    int fastCountdownSamples = 0;

    void reset() noexcept { *this = AutoGainState {}; }
};

/** A copy of the auto-gain state that the message thread may read at any
    time for the debug panel; published once per internal block. */
struct AutoGainDebugValues
{
    std::atomic<float> gainL { 1.0f }, gainR { 1.0f };
    std::atomic<float> targetL { 1.0f }, targetR { 1.0f };
    std::atomic<float> compensationDbL { 0.0f }, compensationDbR { 0.0f };
    std::atomic<int> fastCountdownSamples { 0 };

    void publish (const AutoGainState& state) noexcept
    {
        gainL.store (state.gainL, std::memory_order_relaxed);
        gainR.store (state.gainR, std::memory_order_relaxed);
        targetL.store (state.targetL, std::memory_order_relaxed);
        targetR.store (state.targetR, std::memory_order_relaxed);
        compensationDbL.store (state.compensationDbL, std::memory_order_relaxed);
        compensationDbR.store (state.compensationDbR, std::memory_order_relaxed);
        fastCountdownSamples.store (state.fastCountdownSamples, std::memory_order_relaxed);
    }
};
} // namespace kiro::engine
