#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tovAaxAutomation
{
/** A base for plug-in editors. In an AAX-typed processor it lays a
    transparent shield over the whole editor that claims a left click made
    with Ctrl + Windows key (no Shift) on a parameter control: the control
    does not react, and the host, asking getControlParameterIndex about the
    shield, learns that control's parameter. Controls are tagged with
    tagParameterComponent. In any other format this is a plain editor. */
class Editor : public juce::AudioProcessorEditor
{
public:
    class GestureShield;

    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    /** The shield's last hit when asked about the shield, else -1. */
    int getControlParameterIndex (juce::Component& component) override;

    /** Null outside AAX. */
    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace tovAaxAutomation
