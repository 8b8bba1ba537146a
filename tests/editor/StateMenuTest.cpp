/*
 * Drives the editor's per-slot state menu through its rows and checks what they do to the
 * processor and the preset bar. The menu opens in a call-out anchored to a slot button, and rows
 * are found by their text and clicked through their onClick handlers. The tests cover size and
 * placement, copying between slots, paste being enabled only after a copy, pasting across
 * instances, reset to default and the info panel. A snapshot of the open menu is written last. The
 * paste test depends on the process-wide clipboard, so it skips itself when an earlier test has
 * already copied.
 */
#include "parameters/ParameterIds.h"
#include "editor/PresetEditorFixture.h"
#include "editor/StateClipboard.h"
#include "support/Snapshots.h"
#include "ui/dialog/TovStateMenu.h"

#include <gtest/gtest.h>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
// Finds the state menu inside the call-out and returns its BarButton child with exactly this text;
// it returns null when the call-out or menu is missing or no row matches.
BarButton* menuRow (juce::CallOutBox* callout, const juce::String& text)
{
    auto* menu = findComponent<TovDialog::TovStateMenu> (callout);
    if (menu == nullptr)
        return nullptr;
    for (auto* child : menu->getChildren())
        if (auto* row = dynamic_cast<BarButton*> (child); row != nullptr && row->getButtonText() == text)
            return row;
    return nullptr;
}

// Unlike the clipboard test's helper, this one parses the slot block as XML and scans its PARAM
// children, returning -999 when parsing fails or no id matches.
float slotValue (KIROAudioProcessor& processor, int slot, const char* id)
{
    juce::MemoryBlock block;
    processor.getSlotState (slot, block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return -999.0f;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            return (float) param->getDoubleAttribute ("value");
    return -999.0f;
}
} // namespace

class StateMenu : public PresetEditorTest
{
protected:
    // Slot 0 is anchored on the A button and any other slot on the B button; the editor keeps the
    // call-out it opened.
    juce::CallOutBox* openMenu (int slot)
    {
        auto& anchor = childAs<BarButton> (*editor, slot == 0 ? "slotAButton" : "slotBButton");
        editor->showStateMenu (slot, &anchor);
        return editor->getStateMenuCallout();
    }

    void click (int slot, const juce::String& rowText)
    {
        auto* row = menuRow (openMenu (slot), rowText);
        ASSERT_NE (row, nullptr) << rowText;
        // Calls the handler directly, so no mouse events are needed.
        row->onClick();
    }
};

TEST_F (StateMenu, OpensUnderTheSlotButtonWithItsHeader)
{
    auto* callout = openMenu (0);
    ASSERT_NE (callout, nullptr);
    EXPECT_NE (menuRow (callout, "Copy A to B"), nullptr);

    // A second menu replaces the first.
    callout = openMenu (1);
    EXPECT_NE (menuRow (callout, "Copy B to A"), nullptr);

    auto* menu = findComponent<TovDialog::TovStateMenu> (callout);
    ASSERT_NE (menu, nullptr);
    // The menu's fixed size is 160 by 128 pixels.
    EXPECT_EQ (menu->getWidth(), 160);
    EXPECT_EQ (menu->getHeight(), 128);

    // The anchor is lifted by 12 px; the menu drops down from there, over the button's lower part.
    const auto anchor = childAs<BarButton> (*editor, "slotBButton").getBounds();
    const auto menuArea = editor->getLocalArea (menu, menu->getLocalBounds());
    // Its top sits 12 px above the anchor's bottom edge.
    EXPECT_EQ (menuArea.getY(), anchor.getBottom() - 12);
    EXPECT_LE (menuArea.getRight(), editor->getWidth());
}

TEST_F (StateMenu, CopyAToBCopiesTheSlotIntoB)
{
    setRealValue (processor, ids::threshold, -27.0f);
    click (0, "Copy A to B");

    EXPECT_FLOAT_EQ (slotValue (processor, 1, ids::threshold), -27.0f);
    // A is the active slot, so the live -27 is in A as well as in the copy in B.
    EXPECT_FLOAT_EQ (slotValue (processor, 0, ids::threshold), -27.0f);
}

TEST_F (StateMenu, PasteIsDisabledUntilAStateWasCopied)
{
    // The clipboard is shared by the whole process, so an earlier copy would leave paste enabled
    // from the start.
    if (! getStateClipboard().getStateBlock().isEmpty())
        GTEST_SKIP() << "an earlier test of this process copied a state";

    auto* paste = menuRow (openMenu (0), "Paste state");
    ASSERT_NE (paste, nullptr);
    EXPECT_FALSE (paste->isEnabled());

    click (0, "Copy state");
    paste = menuRow (openMenu (1), "Paste state");
    ASSERT_NE (paste, nullptr);
    EXPECT_TRUE (paste->isEnabled());
}

TEST_F (StateMenu, ACopyInOneInstancePastesIntoAnotherKeepingItsBypass)
{
    // Instance 1's slot B: dirty, at -30 dB, with a user preset's key.
    processor.switchToSlotB();
    setRealValue (processor, ids::threshold, -30.0f);
    processor.setSlotPresetPath (1, "User/Shared");
    processor.switchToSlotA();
    ASSERT_TRUE (processor.isSlotDirty (1));
    click (1, "Copy state");

    KIROAudioProcessor otherProcessor;
    KIROAudioProcessorEditor otherEditor (otherProcessor);
    setRealValue (otherProcessor, ids::bypassOn, 1.0f);
    // The preset file is created and the presets rescanned, so the pasted key names a preset the
    // other editor knows.
    userFolder().getChildFile ("Shared.tov").create();
    otherEditor.scanPresets();

    ASSERT_TRUE (otherEditor.pasteClipboardIntoSlot (0));

    EXPECT_FLOAT_EQ (realValue (otherProcessor, ids::threshold), -30.0f);
    EXPECT_FLOAT_EQ (realValue (otherProcessor, ids::bypassOn), 1.0f);
    EXPECT_EQ (otherProcessor.getSlotPresetPath (0), "User/Shared");
    EXPECT_TRUE (otherProcessor.isSlotDirty (0));
    // The preset bar shows the name with a trailing star while the slot is dirty; the clean reset
    // below shows " Default " with none.
    EXPECT_EQ (childAs<BarButton> (otherEditor, "presetBar").getButtonText(), " Shared * ");
}

TEST_F (StateMenu, ResetToDefaultKeepsBypassAndCleansTheSlot)
{
    setRealValue (processor, ids::bypassOn, 1.0f);
    setRealValue (processor, ids::threshold, -30.0f);
    processor.setSlotPresetPath (0, "User/Gone");

    // Reset runs with bypass on, a moved threshold and a key that names no file.
    click (0, "Reset to default");

    const auto& threshold = *processor.parameterState.getParameter (ids::threshold);
    EXPECT_FLOAT_EQ (threshold.getValue(), threshold.getDefaultValue());
    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_EQ (childAs<BarButton> (*editor, "presetBar").getButtonText(), " Default ");
}

TEST_F (StateMenu, APasteIntoTheActiveSlotBringsBackItsInfoPanel)
{
    // The copy is taken while the panel is shown and the panel is hidden before the paste, so the
    // paste is what brings it back.
    editor->setInfoPanelShown (true);
    ASSERT_TRUE (editor->copySlotToClipboard (0));
    editor->setInfoPanelShown (false);

    ASSERT_TRUE (editor->pasteClipboardIntoSlot (0));

    EXPECT_TRUE (processor.uiInfoPanelVisible.load());
    EXPECT_TRUE (childAs<InfoPanel> (*editor, "infoPanel").isVisible());
}

TEST_F (StateMenu, Snapshot)
{
    setRealValue (processor, ids::threshold, -27.0f);
    auto* callout = openMenu (1);
    ASSERT_NE (callout, nullptr);
    // The fade-in is cut short and alpha forced to 1, so the snapshot shows the call-out fully
    // drawn.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (callout, true);
    callout->setAlpha (1.0f);
    // In a window on screen the overlay order puts the open call-out above
    // the header; an editor that is not showing keeps it where it was added.
    callout->toFront (false);

    writeSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "editor/state-menu");
}
