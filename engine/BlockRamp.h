#pragma once

#include <algorithm>

namespace kiro::engine
{
/** A smoothed setting over one block: one value per sample while it ramps,
    else a single value. Filled once, read by several passes of a loop. */
struct BlockRamp
{
    const float* ramp = nullptr;
    float value = 0.0f;

    float operator[] (int n) const noexcept { return ramp != nullptr ? ramp[n] : value; }

    /** The values the smoother's per-sample steps would give in this block,
        advancing it as those steps would. */
    template <typename Smoother>
    static BlockRamp take (Smoother& smoother, float* storage, int numSamples) noexcept
    {
        if (! smoother.isRamping())
            return { nullptr, smoother.current() };

        // A local copy steps: as far as the compiler knows the storage could
        // hold the smoother itself, whose value and count would then go to
        // memory and back at every step.
        auto stepping = smoother;

        for (int n = 0; n < numSamples; ++n)
            storage[n] = stepping.nextIfRamping();

        smoother = stepping;
        return { storage, 0.0f };
    }

    static BlockRamp steady (float value) noexcept { return { nullptr, value }; }

    /** The same values, as a ramp: a steady value is written to the storage. */
    BlockRamp asRamp (float* storage, int numSamples) const noexcept
    {
        if (ramp != nullptr)
            return *this;

        std::fill (storage, storage + numSamples, value);
        return { storage, 0.0f };
    }
};
} // namespace kiro::engine
