#include "engine/EngineParameters.h"

#include "parameters/ParameterIds.h"

namespace kiro::engine
{
EngineParameters::EngineParameters (juce::AudioProcessorValueTreeState& tree)
{
    static_assert (std::tuple_size_v<decltype (ids::allParameters)> == std::tuple_size_v<decltype (sources)>);

    const RawParameterValues defaults;
    float defaultValues[22];
    std::memcpy (defaultValues, &defaults, sizeof (defaultValues));

    for (size_t i = 0; i < sources.size(); ++i)
    {
        standIns[i].store (defaultValues[i]);
        const auto* value = tree.getRawParameterValue (ids::allParameters[i]);
        sources[i] = value != nullptr ? value : &standIns[i];
    }
}
} // namespace kiro::engine
