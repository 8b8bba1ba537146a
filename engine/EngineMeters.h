#pragma once

#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

/** An output peak: the audio thread leaves it linear and every read gives
    it in dB. The logarithm runs per read of the meters, not per block. */
class MeterPeakDb
{
public:
    /** The peak in dB, floored at -100. Silence, -100 dB there, is taken at
        1e-30, which floors to -100 dB as well. */
    float load (std::memory_order order = std::memory_order_seq_cst) const noexcept
    {
        using namespace kiro::engine;
        return std::max (-100.0f, decibelsPerNeper * fastLn (std::max (1.0e-30f, linearPeak.load (order))));
    }

    void storeLinear (float peak, std::memory_order order) noexcept { linearPeak.store (peak, order); }

private:
    std::atomic<float> linearPeak { 0.0f };
};

/** Written by the audio thread once per internal block, read lock-free by the
    meters. Relaxed atomics: each value stands alone; the counter says "fresh". */
struct EngineMeters
{
    MeterPeakDb outputPeakDbL;
    MeterPeakDb outputPeakDbR;
    std::atomic<float> minGainReductionDbL { 0.0f };
    std::atomic<float> minGainReductionDbR { 0.0f };
    std::atomic<std::uint32_t> updateCounter { 0 };

    /** The block's linear output peaks and its deepest gain changes in dB. */
    void publish (float peakL, float peakR, float grL, float grR) noexcept
    {
        outputPeakDbL.storeLinear (peakL, std::memory_order_relaxed);
        outputPeakDbR.storeLinear (peakR, std::memory_order_relaxed);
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
