#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace TovDialog
{
/** Turns the single-key shortcuts into the editor's command ids (see
    EditorCommandId): letters by their text character in either case,
    Shift + right / left arrow for the preset steps. Keys typed into a text
    field, and every key while bit 0 of the shortcut state word is clear, are
    left alone. The command is sent synchronously: to the given callback, or
    else to the editor's handleCommandMessage. Message thread only. */
class InfoKeyListener final : public juce::KeyListener
{
public:
    InfoKeyListener (juce::Component& editor,
                     const std::atomic<int>& shortcutStateWord,
                     std::function<void (int)> sendCommand = nullptr);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The command id a key stands for, or 0. */
    static int commandForKey (const juce::KeyPress& key) noexcept;

    /** True when the component is a text field or lies inside one. */
    static bool isInsideTextEditor (const juce::Component* component) noexcept;

private:
    juce::Component::SafePointer<juce::Component> editor;
    const std::atomic<int>& stateWord;
    std::function<void (int)> sendCommand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
} // namespace TovDialog
