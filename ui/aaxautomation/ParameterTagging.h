#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tovAaxAutomation
{
/** Component property: the index, in the processor's parameter list, of the
    parameter that the component controls (an int). */
inline const juce::Identifier tovAaxAutomationParameter { "tovAaxAutomationParameter" };

/** In an AAX-typed processor, tags the component with the index of the
    parameter with that id when it exists and is automatable (an old tag is
    removed first). In any other format the component is left untouched. */
void tagParameterComponent (juce::Component& component,
                            juce::AudioProcessorValueTreeState& parameterTree,
                            const juce::String& parameterId);
} // namespace tovAaxAutomation
