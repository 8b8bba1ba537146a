#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

/** Per-tick rules of the LED meters (one tick = 16 ms). */
namespace MeterBallistics
{
inline constexpr float silenceDb = -100.0f;
inline constexpr float vuFallDbPerTick = 1.3125f;
inline constexpr float grRecoveryDbPerTick = 0.6f;
inline constexpr float grFloorDb = -60.0f;

/** Peaks show at once; the display then falls at a fixed rate. */
inline float nextVuLevel (float displayedDb, float valueDb) noexcept
{
    if (valueDb >= displayedDb)
        return valueDb;
    return std::max (displayedDb - vuFallDbPerTick, valueDb);
}

/** Deeper reduction shows at once; the display then recovers towards 0 dB. */
inline float nextGainReduction (float displayedDb, float valueDb) noexcept
{
    if (valueDb <= displayedDb)
        return valueDb;
    return std::min (displayedDb + grRecoveryDbPerTick, valueDb);
}

inline float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** Tells when the engine has stopped publishing (host stopped, transport
    idle): the meters then show silence rather than freeze on the last block. */
class StaleWatch
{
public:
    explicit StaleWatch (std::uint32_t initialCounter) noexcept : lastCounter (initialCounter) {}

    /** Call once per tick; true once the counter has not moved for more than
        five ticks in a row. */
    bool tick (std::uint32_t counter) noexcept
    {
        if (counter != lastCounter)
        {
            lastCounter = counter;
            unchangedTicks = 0;
        }
        else if (unchangedTicks <= staleAfterTicks)
        {
            ++unchangedTicks;   // saturates: a meter may sit idle for months
        }

        return unchangedTicks > staleAfterTicks;
    }

private:
    static constexpr int staleAfterTicks = 5;

    std::uint32_t lastCounter;
    int unchangedTicks = 0;

    JUCE_DECLARE_NON_COPYABLE (StaleWatch)
};
} // namespace MeterBallistics
