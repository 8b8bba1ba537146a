/*
 * Tests the key listener that turns single key presses on an editor into command ids. A recorder
 * component stands in for the editor and collects each id that reaches handleCommandMessage, so
 * every test can check both what keyPressed returns and what was delivered. The listener reads the
 * shared atomic word on each press, which is why the tests can change it between presses and see
 * the result at once. Further tests cover text fields, a callback that replaces the editor, an
 * editor destroyed before the press, and real keyboard focus inside a window.
 */
#include "ui/shortcuts/EditorCommandId.h"
#include "ui/shortcuts/InfoKeyListener.h"
#include "ui/shortcuts/ShortcutPreference.h"

#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Ids are appended in arrival order. Because the vector is checked right after keyPressed returns,
// a recorded id shows that the command was sent synchronously and not posted for later.
class CommandRecorder final : public juce::Component
{
public:
    void handleCommandMessage (int commandId) override { commands.push_back (commandId); }
    std::vector<int> commands;
};

// Key code and text character are both the letter, so an upper-case letter also needs the shift
// modifier passed in, as the table does for 'A' and 'B'.
juce::KeyPress letter (juce::juce_wchar c, int modifiers = 0)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys (modifiers), c);
}

// Arrow keys carry no text character, so only the key code and the modifiers tell these presses
// apart.
juce::KeyPress arrow (int keyCode, int modifiers)
{
    return juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0);
}

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int command; // 0: not used
};
} // namespace

TEST (InfoKeyListener, TheKeyTableSendsEachCommandSynchronously)
{
    const int shift = juce::ModifierKeys::shiftModifier;
    // The rows show that only Shift turns left and right into preset steps. Plain arrows,
    // Ctrl+Right and Shift+Up are declined, as are unlisted letters and space. Bypass answers to
    // 'b' with or without Shift.
    const KeyCase cases[] = {
        { "i", letter ('i'), infoPanelCommand },
        { "A", letter ('A', shift), slotSwitchCommand },
        { "b", letter ('b'), bypassCommand },
        { "Shift+B", letter ('B', shift), bypassCommand },
        { "c", letter ('c'), copySlotCommand },
        { "m", letter ('m'), nextCompressorCommand },
        { "d", letter ('d'), dualMonoCommand },
        { "p", letter ('p'), presetBrowserCommand },
        { "g", letter ('g'), debugPanelCommand },
        { "Shift+Right", arrow (juce::KeyPress::rightKey, shift), nextPresetCommand },
        { "Shift+Left", arrow (juce::KeyPress::leftKey, shift), previousPresetCommand },
        { "Right", arrow (juce::KeyPress::rightKey, 0), 0 },
        { "Left", arrow (juce::KeyPress::leftKey, 0), 0 },
        { "Ctrl+Right", arrow (juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier), 0 },
        { "Shift+Up", arrow (juce::KeyPress::upKey, shift), 0 },
        { "x", letter ('x'), 0 },
        { "space", letter (' '), 0 },
    };

    CommandRecorder editor;
    const std::atomic<int> word { tovUiShortcuts::knownEnabled };
    TovDialog::InfoKeyListener listener (editor, word);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared for each row so that a message left over from an earlier row cannot satisfy this
        // row's check.
        editor.commands.clear();
        // For every row, true comes back exactly when a command is expected, so a consumed key
        // sent one message and a declined key sent none.
        EXPECT_EQ (listener.keyPressed (c.key, &editor), c.command != 0);

        if (c.command != 0)
            EXPECT_EQ (editor.commands, std::vector<int> { c.command });
        else
            EXPECT_TRUE (editor.commands.empty());
    }
}

TEST (InfoKeyListener, NothingWhileShortcutsAreOff)
{
    CommandRecorder editor;
    std::atomic<int> word { tovUiShortcuts::knownDisabled };
    TovDialog::InfoKeyListener listener (editor, word);

    EXPECT_FALSE (listener.keyPressed (letter ('b'), &editor));

    // A restored state without the preference file can switch them off too.
    word = 0;
    // A word of 0 keeps the keys off just as knownDisabled does, and nothing is recorded for
    // either press.
    EXPECT_FALSE (listener.keyPressed (letter ('m'), &editor));
    EXPECT_TRUE (editor.commands.empty());

    // The same listener answers again once the word is back to knownEnabled, with no rebuild
    // needed.
    word = tovUiShortcuts::knownEnabled;
    EXPECT_TRUE (listener.keyPressed (letter ('m'), &editor));
}

// A press whose target is the TextEditor, or a component nested inside it, is declined so the
// typing stays in the field. The same key aimed at the editor itself still works.
TEST (InfoKeyListener, KeysTypedIntoATextFieldStayThere)
{
    CommandRecorder editor;
    juce::TextEditor nameField;
    editor.addAndMakeVisible (nameField);
    juce::Component insideField;
    nameField.addAndMakeVisible (insideField);

    const std::atomic<int> word { tovUiShortcuts::knownEnabled };
    TovDialog::InfoKeyListener listener (editor, word);

    EXPECT_FALSE (listener.keyPressed (letter ('b'), &nameField));
    EXPECT_FALSE (listener.keyPressed (letter ('b'), &insideField));
    EXPECT_TRUE (editor.commands.empty());
    EXPECT_TRUE (listener.keyPressed (letter ('b'), &editor));
}

TEST (InfoKeyListener, ACommandCallbackTakesThePlaceOfTheEditor)
{
    CommandRecorder editor;
    const std::atomic<int> word { tovUiShortcuts::knownEnabled };
    std::vector<int> sent;
    // When a callback is given, the id goes to it in place of handleCommandMessage, so the
    // recorder stays empty.
    TovDialog::InfoKeyListener listener (editor, word, [&] (int id) { sent.push_back (id); });

    EXPECT_TRUE (listener.keyPressed (letter ('p'), &editor));
    EXPECT_EQ (sent, std::vector<int> { presetBrowserCommand });
    EXPECT_TRUE (editor.commands.empty());
}

TEST (InfoKeyListener, NothingOnceTheEditorIsGone)
{
    const std::atomic<int> word { tovUiShortcuts::knownEnabled };
    auto editor = std::make_unique<CommandRecorder>();
    TovDialog::InfoKeyListener listener (*editor, word);
    // The listener outlives the editor here. A later press, with a null target, is declined and
    // not delivered.
    editor.reset();

    EXPECT_FALSE (listener.keyPressed (letter ('b'), nullptr));
}

TEST (InfoKeyListener, NothingWhileATextFieldHasKeyboardFocus)
{
    // A real window: keyboard focus needs a peer.
    kiro::test::HostWindow window;
    CommandRecorder editor;
    editor.setBounds (0, 0, 200, 100);
    window.addAndMakeVisible (editor);
    juce::TextEditor nameField;
    nameField.setBounds (10, 10, 100, 24);
    editor.addAndMakeVisible (nameField);
    nameField.grabKeyboardFocus();
    // The test stops if the host gives no focus, because the check below would otherwise pass
    // without focus playing any part.
    ASSERT_TRUE (nameField.hasKeyboardFocus (true)) << "the window did not get the keyboard focus";

    const std::atomic<int> word { tovUiShortcuts::knownEnabled };
    TovDialog::InfoKeyListener listener (editor, word);

    // The press targets the editor and not the field, so the focused field is the only thing that
    // makes the listener decline.
    EXPECT_FALSE (listener.keyPressed (letter ('b'), &editor));
    EXPECT_TRUE (editor.commands.empty());
}
