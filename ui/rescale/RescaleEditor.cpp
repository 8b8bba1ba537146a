/*
 * Wraps the content in a Surface that sizes this editor through a callback, and forwards host
 * queries to the content when it is an AudioProcessorEditor. The surface calls setSize with the
 * scaled content size. resized then stretches the surface over the whole editor, and the surface's
 * transform scales the content to fit.
 */
#include "ui/rescale/RescaleEditor.h"

namespace tovRescale
{
Editor::Editor (juce::AudioProcessor& processorToEdit,
                std::unique_ptr<juce::Component> content,
                const juce::String& productName,
                const juce::Font& rowFont)
    : juce::AudioProcessorEditor (processorToEdit),
      surface (std::move (content), productName, rowFont,
               [this] (int width, int height) { setSize (width, height); })
{
    addAndMakeVisible (surface);
    // The surface read the stored percent in its own constructor, and setScale calls back into
    // setSize through the lambda above.
    surface.setScale (surface.getStoredPercent(), false);
    // Polls every 200 ms, so a host context set on this editor reaches the content within one
    // tick.
    startTimer (200);
}

Editor::~Editor()
{
    stopTimer();
}

juce::AudioProcessorEditor* Editor::getContentEditor() const noexcept
{
    // Null when the content is a plain component; each forwarding method then falls back to a
    // default.
    return dynamic_cast<juce::AudioProcessorEditor*> (surface.getContent());
}

void Editor::resized()
{
    surface.setBounds (0, 0, getWidth(), getHeight());
}

void Editor::setControlHighlight (ParameterControlHighlightInfo info)
{
    if (auto* contentEditor = getContentEditor())
        contentEditor->setControlHighlight (info);
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    if (auto* contentEditor = getContentEditor())
        return contentEditor->getControlParameterIndex (component);

    // -1 reports that no parameter belongs to this component.
    return -1;
}

bool Editor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    if (auto* contentEditor = getContentEditor())
        return contentEditor->supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);

    return juce::AudioProcessorEditor::supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void Editor::timerCallback()
{
    // The wrapper gives its host context only to the editor it created.
    if (auto* contentEditor = getContentEditor())
        contentEditor->setHostContext (getHostContext());
}
} // namespace tovRescale
