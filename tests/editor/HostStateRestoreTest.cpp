/*
 * Checks that restoring a saved processor state while the editor is open moves the editor to that
 * state: the highlighted A/B slot, the preset bar, the info panel and the shortcuts button. It
 * also checks that later actions act on the restored slot: stepping, a browser pick and a
 * confirmed delete. Each test saves a dirty state on a factory preset with saveDirtyStateOn and
 * changes the live state with moveOnToSlotBOnDefault. It then calls setStateInformation and pumps
 * messages until the editor shows slot A.
 */
#include "parameters/ParameterIds.h"
#include "editor/PresetEditorFixture.h"
#include "editor/presets/PresetCalloutContent.h"
#include "editor/presets/PresetList.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/shortcuts/EditorCommandId.h"

#include <gtest/gtest.h>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
// A host restores a whole saved state while the window stays open: its own
// preset menu, or its comparison of two states.
class HostStateRestore : public PresetEditorTest
{
protected:
    void SetUp() override
    {
        PresetEditorTest::SetUp();
        editor->setBounds (0, 0, 832, 480);
    }

    BarButton& header (const char* id) { return childAs<BarButton> (*editor, id); }

    /** The first factory preset after "Factory/Default", and the one after it. */
    std::pair<juce::String, juce::String> twoFactoryPresets() const
    {
        // Collects factory keys in list order and leaves out Default; the first is the preset to
        // restore, the second the one that ">" or a browser pick moves to.
        const auto& list = editor->getPresetList();
        std::vector<juce::String> keys;
        for (const auto& entry : list)
            if (entry.key.startsWith ("Factory/") && entry.key != "Factory/Default")
                keys.push_back (entry.key);
        if (keys.size() < 2)
            throw std::runtime_error ("fewer than two factory presets besides Default");
        return { keys[0], keys[1] };
    }

    /** Slot A on key, dirty, with the info panel shown: the state the host saves. */
    juce::MemoryBlock saveDirtyStateOn (const juce::String& key)
    {
        // Loads into slot A. The threshold change then marks slot 0 dirty and the info command
        // toggles the panel open, so the saved state carries all three.
        editor->loadPreset (key);
        setRealValue (processor, ids::threshold, -37.0f);
        editor->handleCommandMessage (infoPanelCommand);
        pumpMessagesUntil ([this] { return processor.isSlotDirty (0); });

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        return saved;
    }

    /** Then the user moves on: Default loaded, the panel closed, slot B active. */
    void moveOnToSlotBOnDefault()
    {
        pumpMessages (300); // past the editor's hold of its own load
        editor->loadPreset ("Factory/Default");
        editor->handleCommandMessage (infoPanelCommand);
        // The same info command closes the panel again and the slot switch makes B active; the
        // asserts fix this as the baseline the restore must undo.
        editor->handleCommandMessage (slotSwitchCommand);
        pumpMessages (300);
        ASSERT_EQ (activeSlot(), 1);
        ASSERT_EQ (barText(), " Default ");
        ASSERT_FALSE (child ("infoPanel").isVisible());
    }

    juce::Component& child (const char* id) { return childAs<juce::Component> (*editor, id); }
};

TEST_F (HostStateRestore, TheWindowShowsTheRestoredSlotPresetAndPanelAtOnce)
{
    const auto [restoredKey, keyAfterIt] = twoFactoryPresets();
    // The shortcuts state is 0 when saved and 1 live, with the button refreshed, so a false toggle
    // state afterwards can only come from the restore.
    processor.uiShortcutsState = 0;
    const auto saved = saveDirtyStateOn (restoredKey);
    processor.uiShortcutsState = 1;
    editor->refreshShortcutsButton();
    moveOnToSlotBOnDefault();

    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    // One tick of the processor's poller, which sends the change message.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return header ("slotAButton").isHighlighted(); }));
    EXPECT_FALSE (header ("slotBButton").isHighlighted());
    // A dirty slot shows " name * " in the bar: restoring "Factory/X" would give " X * ".
    EXPECT_EQ (barText(), " " + restoredKey.fromLastOccurrenceOf ("/", false, false) + " * ");
    EXPECT_EQ (editor->getSlotPresetKey (0), restoredKey);
    EXPECT_EQ (editor->getSlotPresetKey (1), "Factory/Default");
    EXPECT_TRUE (child ("infoPanel").isVisible());
    EXPECT_EQ (header ("infoButton").getButtonText(), "-");
    EXPECT_FALSE (header ("shortcutsButton").getToggleState());

    // ">" steps from the restored preset, into the restored slot.
    editor->handleCommandMessage (nextPresetCommand);
    EXPECT_EQ (processor.getSlotPresetPath (0), keyAfterIt);
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_EQ (barText(), " " + keyAfterIt.fromLastOccurrenceOf ("/", false, false) + " ");
}

TEST_F (HostStateRestore, APickInABrowserLeftOpenLoadsIntoTheRestoredSlot)
{
    const auto [restoredKey, pickedKey] = twoFactoryPresets();
    const auto saved = saveDirtyStateOn (restoredKey);
    moveOnToSlotBOnDefault();

    // The browser is opened before the restore and kept open across it.
    editor->showPresetBrowser();
    auto* content = findComponent<TovDialog::PresetCalloutContent> (editor->getPresetBrowserCallout());
    ASSERT_NE (content, nullptr);

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (pumpMessagesUntil ([this] { return header ("slotAButton").isHighlighted(); }));

    const auto& rows = content->getVisibleRows();
    const auto row = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.key == pickedKey; });
    ASSERT_NE (row, rows.end());
    // The row index is the picked key's position in the visible rows, and the event is a single
    // click on the content.
    content->listBoxItemClicked ((int) std::distance (rows.begin(), row),
                                 juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f,
                                                   0.0f, 0.0f, 0.0f, content, content, juce::Time(), {}, juce::Time(), 1,
                                                   false));
    pumpMessages (50);

    // The pick goes into the restored slot A, not the slot B that was active when the browser
    // opened, and the browser closes.
    EXPECT_EQ (processor.getSlotPresetPath (0), pickedKey);
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
}

TEST_F (HostStateRestore, ADeleteConfirmedAfterARestoreKeepsTheRestoredSlotsPreset)
{
    const auto [restoredKey, unused] = twoFactoryPresets();
    juce::ignoreUnused (unused);
    // Saves a user preset called Doomed so that there is a deletable preset to ask about.
    KIROAudioProcessorEditor::checkPresetNameAndSave (editor.get(), 1, "Doomed");
    pumpMessages (300);
    const auto doomed = userFolder().getChildFile ("Doomed.tov");
    ASSERT_TRUE (doomed.existsAsFile());

    // The state the host will restore: slot A on a factory preset, dirty.
    juce::MemoryBlock saved;
    {
        editor->loadPreset (restoredKey);
        setRealValue (processor, ids::threshold, -37.0f);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor.isSlotDirty (0); }));
        processor.getStateInformation (saved);
        // Pumping past the editor's hold of its own load and then loading Doomed makes Doomed the
        // preset the delete question names.
        pumpMessages (300);
        editor->loadPreset ("User/Doomed");
    }

    editor->requestDeleteCurrentPreset();
    pumpMessages (30);
    auto* question = findComponent<TovDialog::ConfirmContent> (editor->getTopDialogHost());
    ASSERT_NE (question, nullptr);

    // The restore arrives while the question is open; the wait ends once the editor's slot A
    // mirror shows the restored key.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getSlotPresetKey (0) == restoredKey; }));
    question->getConfirmButton().onClick();
    pumpMessages (30);

    // Confirming still deletes Doomed but does not fall back to Default: slot 0 keeps the restored
    // key, the threshold of -37 and its dirty mark.
    EXPECT_FALSE (doomed.exists()) << "the preset the question named is deleted";
    EXPECT_EQ (processor.getSlotPresetPath (0), restoredKey);
    EXPECT_FLOAT_EQ (realValue (processor, ids::threshold), -37.0f) << "the restored values stay";
    EXPECT_TRUE (processor.isSlotDirty (0));
    EXPECT_EQ (barText(), " " + restoredKey.fromLastOccurrenceOf ("/", false, false) + " * ");
}
} // namespace
