#pragma once

#include "parameters/ParameterDefaults.h"
#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace kiro::engine
{
/** The raw (denormalised) values of the parameters for one block: a switch
    reads 0 or 1, a choice its index. */
struct RawParameterValues
{
    float bypassOn, inputGainDb, outputGainDb, releaseMs, thresholdDb, kneeHard, detectorPeak, autoRelease;
    float autoGainOn, dualMono, mix, outputHpf, outputLpf, mode, safeMode, scHpf;
    float depthDb, tiltDb, clarityDb, drive, detail, trafoOn;
};

inline constexpr std::size_t numEngineParameters = sizeof (RawParameterValues) / sizeof (float);

/** Which rows of an intake table moved since the block before: bit i for row i. */
class ParameterMoves
{
public:
    explicit ParameterMoves (std::uint32_t rowBits) noexcept : bits (rowBits) {}

    bool any() const noexcept { return bits != 0; }

    /** Calls rowMoved (row) for each row that moved, in the table's order. */
    template <typename Function>
    void forEachRow (Function&& rowMoved) const
    {
        for (std::size_t row = 0; (bits >> row) != 0; ++row)
            if (((bits >> row) & 1u) != 0)
                rowMoved (row);
    }

private:
    std::uint32_t bits;
};

static_assert (numEngineParameters <= 32, "a move bit per parameter");

/** Whether an intake table (rows with an `id` and a `field`) names every
    parameter once and fills every field once. */
template <typename Table>
constexpr bool namesEachParameterAndFieldOnce (const Table& table)
{
    if (table.size() != ids::allParameters.size() || table.size() != numEngineParameters)
        return false;

    for (const auto* id : ids::allParameters)
    {
        auto count = 0;
        for (const auto& row : table)
            count += id == std::string_view (row.id) ? 1 : 0;
        if (count != 1)
            return false;
    }

    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].field == table[j].field)
                return false;

    return true;
}

/** Cached pointers to the framework's atomic raw parameter values, taken once
    at construction so that the audio thread never looks a parameter up by id,
    and the bits of the values the last block took, to tell which moved. */
class EngineParameters
{
public:
    /** The parameters of an intake table (rows with an `id` and a `field`);
        one the tree lacks reads as its default, the layout's. */
    template <typename Table>
    EngineParameters (juce::AudioProcessorValueTreeState& tree, const Table& table)
    {
        for (std::size_t row = 0; row < numEngineParameters; ++row)
        {
            // Kept in the order of the fields, so that a read fills them in turn.
            const auto slot = fieldIndex (table[row].field);
            rowOfSlot[slot] = (std::uint32_t) row;
            standIns[slot].store (defaultValueOf (table[row].id));
            const auto* value = tree.getRawParameterValue (table[row].id);
            sources[slot] = value != nullptr ? value : &standIns[slot];
        }
    }

    /** Which rows moved since the last take (every one after forget()); the
        values taken, by lock-free relaxed loads, are values(). Bits, not
        values: a NaN that stays has not moved. */
    ParameterMoves take() noexcept
    {
        float now[numEngineParameters];
        load (now, std::make_index_sequence<numEngineParameters> {});

        // Mostly nothing moved: one comparison of the whole set says so.
        if (remembered && std::memcmp (now, &taken, sizeof (now)) == 0)
            return ParameterMoves { 0 };

        std::uint32_t movedRows = 0;
        const auto* before = reinterpret_cast<const unsigned char*> (&taken);

        for (std::size_t slot = 0; slot < numEngineParameters; ++slot)
        {
            const auto moved = ! remembered || std::memcmp (&now[slot], before + slot * sizeof (float), sizeof (float)) != 0;
            movedRows |= (moved ? 1u : 0u) << rowOfSlot[slot];
        }

        std::memcpy (&taken, now, sizeof (taken));
        remembered = true;
        return ParameterMoves { movedRows };
    }

    /** The values of the last take. */
    const RawParameterValues& values() const noexcept { return taken; }

    void forget() noexcept { remembered = false; }

private:
    static std::size_t fieldIndex (float RawParameterValues::*field) noexcept
    {
        const RawParameterValues values {};
        const auto offset = reinterpret_cast<const char*> (&(values.*field)) - reinterpret_cast<const char*> (&values);
        return (std::size_t) offset / sizeof (float);
    }

    template <std::size_t... slot>
    void load (float (&values)[numEngineParameters], std::index_sequence<slot...>) const noexcept
    {
        static_assert (sizeof (values) == sizeof (RawParameterValues));
        ((values[slot] = sources[slot]->load (std::memory_order_relaxed)), ...);
    }

    std::array<std::atomic<float>, numEngineParameters> standIns;
    std::array<const std::atomic<float>*, numEngineParameters> sources {};
    std::array<std::uint32_t, numEngineParameters> rowOfSlot {};
    RawParameterValues taken {};
    bool remembered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineParameters)
};
} // namespace kiro::engine
