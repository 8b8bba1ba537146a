#pragma once

#include "ui/rescale/Surface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tovRescale
{
/** The editor handed to the host: its only child is a Surface that shows the
    content (normally the plug-in's own editor) at the chosen scale. It opens
    at the stored step, or the largest smaller one that fits, without writing
    the settings file, and passes the host's parameter-index, highlight and
    MIDI-controller queries and its host context on to the content editor. */
class Editor final : public juce::AudioProcessorEditor,
                     public juce::Timer
{
public:
    Editor (juce::AudioProcessor& processor,
            std::unique_ptr<juce::Component> content,
            const juce::String& productName,
            const juce::Font& rowFont);
    ~Editor() override;

    void resized() override;
    void setControlHighlight (ParameterControlHighlightInfo info) override;
    int getControlParameterIndex (juce::Component& component) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;
    void timerCallback() override;

    Surface& getSurface() noexcept { return surface; }

private:
    juce::AudioProcessorEditor* getContentEditor() const noexcept;

    Surface surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace tovRescale
