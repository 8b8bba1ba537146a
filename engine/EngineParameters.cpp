#include "engine/EngineParameters.h"

namespace kiro::engine
{
EngineParameters::EngineParameters (juce::AudioProcessorValueTreeState& tree)
{
    for (std::size_t i = 0; i < intakeTable.size(); ++i)
    {
        standIns[i].store (intakeTable[i].defaultValue());
        const auto* value = tree.getRawParameterValue (intakeTable[i].id);
        sources[i] = value != nullptr ? value : &standIns[i];
    }
}
} // namespace kiro::engine
