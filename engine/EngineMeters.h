#pragma once

#include <atomic>
#include <cstdint>

/** Written by the audio thread once per internal block, read lock-free by the
    meters. Relaxed atomics: each value stands alone; the counter says "fresh". */
struct EngineMeters
{
    std::atomic<float> outputPeakDbL { -100.0f };
    std::atomic<float> outputPeakDbR { -100.0f };
    std::atomic<float> minGainReductionDbL { 0.0f };
    std::atomic<float> minGainReductionDbR { 0.0f };
    std::atomic<std::uint32_t> updateCounter { 0 };

    void publish (float peakL, float peakR, float grL, float grR) noexcept
    {
        outputPeakDbL.store (peakL, std::memory_order_relaxed);
        outputPeakDbR.store (peakR, std::memory_order_relaxed);
        minGainReductionDbL.store (grL, std::memory_order_relaxed);
        minGainReductionDbR.store (grR, std::memory_order_relaxed);
        // One writer at a time (the audio thread, or releaseResources while no
        // block runs), so a load and a store move the counter on: a locked add
        // would first wait for every store of the block to drain.
        updateCounter.store (updateCounter.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
};
