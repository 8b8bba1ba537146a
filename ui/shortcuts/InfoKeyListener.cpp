/*
 * Turns key presses into editor command ids and delivers them. keyPressed checks, in this order,
 * that the editor still exists, that no text field holds the focus or sent the key, that bit 0 of
 * the shared state word is set, and that the key maps to a command. Only then is the command sent
 * and the key consumed; in every other case the key is passed on.
 */
#include "ui/shortcuts/InfoKeyListener.h"

#include "ui/shortcuts/EditorCommandId.h"
#include "ui/shortcuts/ShortcutPreference.h"

namespace TovDialog
{
InfoKeyListener::InfoKeyListener (juce::Component& editorToCommand,
                                  const std::atomic<int>& shortcutStateWord,
                                  std::function<void (int)> commandCallback)
    : editor (&editorToCommand), stateWord (shortcutStateWord), sendCommand (std::move (commandCallback))
{
}

int InfoKeyListener::commandForKey (const juce::KeyPress& key) noexcept
{
    // Letters are matched by their lower-cased text character, so 'I' and 'i' both give
    // infoPanelCommand. A letter match returns before modifiers are looked at, so Shift + A still
    // gives slotSwitchCommand.
    switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
    {
        case 'i': return infoPanelCommand;
        case 'a': return slotSwitchCommand;
        case 'b': return bypassCommand;
        case 'c': return copySlotCommand;
        case 'm': return nextCompressorCommand;
        case 'd': return dualMonoCommand;
        case 'p': return presetBrowserCommand;
        case 'g': return debugPanelCommand;
        default: break;
    }

    // Arrow keys have no text character, so they fall through the switch and are matched by key
    // code, and only while Shift is held.
    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return nextPresetCommand;

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return previousPresetCommand;
    }

    return 0;
}

// Walks from the component up through its parents. A null component gives false.
bool InfoKeyListener::isInsideTextEditor (const juce::Component* component) noexcept
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // The SafePointer reads null once the editor has been deleted, and the key is then passed on.
    if (editor == nullptr)
        return false;

    // A key that a text field passed on arrives with the field as its origin.
    if (isInsideTextEditor (juce::Component::getCurrentlyFocusedComponent())
        || isInsideTextEditor (originatingComponent))
        return false;

    if ((stateWord.load() & tovUiShortcuts::enabledBit) == 0)
        return false;

    const auto command = commandForKey (key);

    if (command == 0)
        return false;

    // A copy: the command may close the editor, and with it this listener.
    const auto send = sendCommand;

    if (send)
        send (command);
    else
        editor->handleCommandMessage (command);

    return true;
}
} // namespace TovDialog
