/*
 * Tags a component with the processor-wide index of the parameter it controls, but only when the
 * processor is wrapped as AAX; the tag is an int component property.
 */
#include "ui/aaxautomation/ParameterTagging.h"

namespace tovAaxAutomation
{
void tagParameterComponent (juce::Component& component,
                            juce::AudioProcessorValueTreeState& parameterTree,
                            const juce::String& parameterId)
{
    if (parameterTree.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    // Removing first means an unknown or non-automatable id leaves no stale index from an earlier
    // tagging.
    component.getProperties().remove (tovAaxAutomationParameter);

    if (auto* parameter = parameterTree.getParameter (parameterId))
        if (parameter->isAutomatable())
            component.getProperties().set (tovAaxAutomationParameter, parameter->getParameterIndex());
}
} // namespace tovAaxAutomation
