#pragma once

#include "parameters/FilterSentinels.h"
#include "parameters/ParameterIds.h"

#include <array>
#include <string_view>

namespace kiro
{
/** A parameter's default as its raw value: a switch's 0 or 1, a choice's index. */
struct ParameterDefault
{
    const char* id;
    float value;
};

/** The defaults of all parameters, in the host's order. The layout builds its
    parameters with them, and the engine reads them for a parameter its tree
    lacks. */
inline constexpr std::array<ParameterDefault, 22> parameterDefaults { {
    { ids::bypassOn, 0.0f },
    { ids::inputGain, 0.0f },
    { ids::outputGain, 0.0f },
    { ids::releaseMs, 100.0f },
    { ids::threshold, -18.0f },
    { ids::kneeHard, 0.0f },
    { ids::detectorPeak, 1.0f },
    { ids::autoRelease, 0.0f },
    { ids::autoGainOn, 0.0f },
    { ids::dualMono, 0.0f },
    { ids::mix, 1.0f },
    { ids::outputHpf, outputHpfOffValue },
    { ids::outputLpf, outputLpfOffValue },
    { ids::mode, 0.0f }, // "three"
    { ids::safeMode, 1.0f }, // "Safe"
    { ids::scHpf, 0.0f },
    { ids::depth, 0.0f },
    { ids::tilt, 0.0f },
    { ids::clarity, 0.0f },
    { ids::drive, 0.0f },
    { ids::detail, 0.0f },
    { ids::trafoOn, 1.0f },
} };

/** The default of the parameter with this id; an unknown id does not compile
    where the value is needed at compile time. */
constexpr float defaultValueOf (std::string_view id)
{
    for (const auto& entry : parameterDefaults)
        if (id == entry.id)
            return entry.value;

    throw "no parameter has this id";
}
} // namespace kiro
