#pragma once

#include "engine/SameBits.h"
#include "parameters/ParameterDefaults.h"
#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <string_view>

namespace kiro::engine
{
/** The raw (denormalised) values of the parameters for one block: a switch
    reads 0 or 1, a choice its index. */
struct RawParameterValues
{
    float bypassOn, inputGainDb, outputGainDb, releaseMs, thresholdDb, kneeHard, detectorPeak, autoRelease;
    float autoGainOn, dualMono, mix, outputHpf, outputLpf, mode, safeMode, scHpf;
    float depthDb, tiltDb, clarityDb, drive, detail, trafoOn;

    /** The same bits in every field: the block reads what the last one read. */
    bool isIdenticalTo (const RawParameterValues& other) const noexcept { return haveSameBits (*this, other); }
};

/** One parameter as the engine takes it in: its id, the field its raw value
    lands in, and its default, which is the parameter layout's. */
struct IntakeRow
{
    const char* id;
    float RawParameterValues::*field;

    constexpr float defaultValue() const { return defaultValueOf (id); }
};

/** Every parameter the engine reads, once each. The order is free: fields
    are mapped by name. */
inline constexpr std::array<IntakeRow, 22> intakeTable { {
    { ids::bypassOn, &RawParameterValues::bypassOn },
    { ids::inputGain, &RawParameterValues::inputGainDb },
    { ids::outputGain, &RawParameterValues::outputGainDb },
    { ids::releaseMs, &RawParameterValues::releaseMs },
    { ids::threshold, &RawParameterValues::thresholdDb },
    { ids::kneeHard, &RawParameterValues::kneeHard },
    { ids::detectorPeak, &RawParameterValues::detectorPeak },
    { ids::autoRelease, &RawParameterValues::autoRelease },
    { ids::autoGainOn, &RawParameterValues::autoGainOn },
    { ids::dualMono, &RawParameterValues::dualMono },
    { ids::mix, &RawParameterValues::mix },
    { ids::outputHpf, &RawParameterValues::outputHpf },
    { ids::outputLpf, &RawParameterValues::outputLpf },
    { ids::mode, &RawParameterValues::mode },
    { ids::safeMode, &RawParameterValues::safeMode },
    { ids::scHpf, &RawParameterValues::scHpf },
    { ids::depth, &RawParameterValues::depthDb },
    { ids::tilt, &RawParameterValues::tiltDb },
    { ids::clarity, &RawParameterValues::clarityDb },
    { ids::drive, &RawParameterValues::drive },
    { ids::detail, &RawParameterValues::detail },
    { ids::trafoOn, &RawParameterValues::trafoOn },
} };

namespace intake
{
    constexpr bool eachParameterOnceAndEachFieldOnce()
    {
        for (const auto* id : ids::allParameters)
        {
            auto count = 0;
            for (const auto& row : intakeTable)
                count += id == std::string_view (row.id) ? 1 : 0;
            if (count != 1)
                return false;
        }

        for (std::size_t i = 0; i < intakeTable.size(); ++i)
            for (std::size_t j = i + 1; j < intakeTable.size(); ++j)
                if (intakeTable[i].field == intakeTable[j].field)
                    return false;

        return true;
    }
} // namespace intake

static_assert (intakeTable.size() == ids::allParameters.size() && sizeof (RawParameterValues) == intakeTable.size() * sizeof (float)
                   && intake::eachParameterOnceAndEachFieldOnce(),
               "one row per parameter id and per field");

/** Cached pointers to the framework's atomic raw parameter values, taken once
    at construction so the audio thread never looks a parameter up by id. */
class EngineParameters
{
public:
    explicit EngineParameters (juce::AudioProcessorValueTreeState& tree);

    /** Lock-free relaxed loads; a missing parameter reads as its default. */
    RawParameterValues read() const noexcept
    {
        RawParameterValues values;

        for (std::size_t i = 0; i < intakeTable.size(); ++i)
            values.*intakeTable[i].field = sources[i]->load (std::memory_order_relaxed);

        return values;
    }

private:
    // A missing parameter's source is its stand-in holding the default, so
    // that a read never branches.
    std::array<std::atomic<float>, intakeTable.size()> standIns;
    std::array<const std::atomic<float>*, intakeTable.size()> sources {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineParameters)
};
} // namespace kiro::engine
