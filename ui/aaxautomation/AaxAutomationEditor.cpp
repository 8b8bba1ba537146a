/*
 * Creates the gesture shield only for an AAX wrapper, so in other formats getControlParameterIndex
 * always returns -1.
 */
#include "ui/aaxautomation/AaxAutomationEditor.h"

#include "ui/aaxautomation/GestureShield.h"

namespace tovAaxAutomation
{
Editor::Editor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    if (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_AAX)
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor()
{
    // The shield stops listening to this editor in its destructor.
    shield.reset();
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    // Only a query about the shield itself gets an answer, taken from the shield's most recent
    // mouseDown.
    if (shield != nullptr && &component == shield.get())
        return shield->getLastHitIndex();

    return -1;
}
} // namespace tovAaxAutomation
