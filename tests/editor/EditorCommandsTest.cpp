/*
 * Drives the editor's command messages through handleCommandMessage and checks what each command
 * does to parameters, panels, slot state and the flash overlays that mark the control it acts for.
 * The fixture sets the design size and installs a manual UI clock, so time moves only when a test
 * advances it. Parameter commands must wrap each change in exactly one gesture. Slot commands must
 * switch, copy and reread slots. An open dialog must swallow both commands and shortcut keys until
 * it is removed. A second fixture, with a preset folder of its own, checks the preset arrows.
 */
#include "EditorTestSupport.h"
#include "PresetEditorFixture.h"

#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/EmbeddedDialogHost.h"
#include "ui/shortcuts/EditorCommandId.h"
#include "ui/shortcuts/InfoKeyListener.h"
#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/support/UiClock.h"

using kiro::test::GestureCounter;
namespace ids = kiro::ids;

namespace
{
class CommandsTest : public kiro::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The design size puts every child at the rectangle that the flash checks compare an
        // overlay's bounds against.
        editor->setBounds (0, 0, 832, 480);
    }

    /** The overlay that flashed last over `target`, or null. */
    EphemeralOverlay* flashOver (const juce::String& overlayId, juce::Component& target)
    {
        // Counts only a visible overlay in flash mode that shares the target's parent and bounds.
        // A fading overlay, or a flash over some other control, reads as null.
        auto* overlay = dynamic_cast<EphemeralOverlay*> (kiro::test::findChild (*editor, overlayId));
        if (overlay == nullptr || ! overlay->isVisible() || overlay->getMode() != EphemeralOverlay::flashMode)
            return nullptr;
        if (overlay->getParentComponent() != target.getParentComponent() || overlay->getBounds() != target.getBounds())
            return nullptr;
        return overlay;
    }

    // Hiding both overlays means the next flashOver can only see a flash raised by the next
    // command, not one left over from an earlier press.
    void clearFlashes()
    {
        for (auto* id : { "clickFlash", "slotFlash" })
            if (auto* overlay = kiro::test::findChild (*editor, id))
                overlay->setVisible (false);
    }

    // Sends a command id straight to handleCommandMessage, with no key press or click in between.
    void send (int command) { editor->handleCommandMessage (command); }

    // Reads the processor's atomic isStateA flag; true means slot A is the live slot.
    bool aActive() const { return processor.isStateA.load(); }

    TovUI::ManualUiClock clock;
    // Declared after clock, so it is constructed from an existing clock and destroyed before it.
    TovUI::ScopedUiClock scopedClock { clock };
};

TEST_F (CommandsTest, ParameterCommandsWriteOneGestureEach)
{
    struct Case
    {
        int command;
        const char* parameterId;
        std::vector<float> valuesAfterEachPress;
    };

    // Each list gives the value after the first, second and later presses. Bypass toggles 1 then
    // 0. Mode steps 1, 2, 3 and wraps to 0 on the fourth press. Dual mono is written relative to
    // its start value: from 0 it reads 1 and then 0 again.
    const Case cases[] = {
        { bypassCommand, ids::bypassOn, { 1.0f, 0.0f } },
        { nextCompressorCommand, ids::mode, { 1.0f, 2.0f, 3.0f, 0.0f } },
        { dualMonoCommand, ids::dualMono, { 1.0f - realValue (ids::dualMono), realValue (ids::dualMono) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId);
        // Bypass and mode start from 0, but dual mono keeps its current value because its expected
        // list was derived from that value.
        setRealValue (c.parameterId, c.parameterId == ids::dualMono ? realValue (ids::dualMono) : 0.0f);

        for (const auto expected : c.valuesAfterEachPress)
        {
            // A fresh counter for each press, so every single press must show one begin, one
            // change and one end.
            GestureCounter gestures (parameter (c.parameterId));
            send (c.command);
            EXPECT_FLOAT_EQ (realValue (c.parameterId), expected);
            EXPECT_EQ (gestures.begins, 1);
            EXPECT_EQ (gestures.ends, 1);
            EXPECT_EQ (gestures.changes, 1);
        }
    }
}

TEST_F (CommandsTest, DualMonoFlashesItsButtonAndBypassFlashesNothing)
{
    send (bypassCommand);
    // Bypass never creates a clickFlash overlay at all, so findChild returns null rather than a
    // hidden overlay.
    EXPECT_EQ (kiro::test::findChild (*editor, "clickFlash"), nullptr);

    send (dualMonoCommand);
    // The button sits inside the info panel, so the flash must be parented there too for flashOver
    // to match it.
    EXPECT_NE (flashOver ("clickFlash", child<juce::Component> ("dualMonoButton")), nullptr);
}

TEST_F (CommandsTest, InfoCommandActsLikeAClickOnPlus)
{
    auto& plus = child<juce::Button> ("infoButton");
    auto& panel = child<juce::Component> ("infoPanel");

    // The sequence is open, closed, open. Hiding the flashes first makes each press prove that it
    // raised its own flash.
    for (const bool shown : { true, false, true })
    {
        clearFlashes();
        send (infoPanelCommand);
        EXPECT_EQ (plus.getToggleState(), shown);
        // The button reads "-" while the panel is open and "+" while it is closed, and the
        // processor's uiInfoPanelVisible mirrors the panel.
        EXPECT_EQ (plus.getButtonText(), shown ? "-" : "+");
        EXPECT_EQ (panel.isVisible(), shown);
        EXPECT_EQ (processor.uiInfoPanelVisible.load(), shown);
        EXPECT_NE (flashOver ("clickFlash", plus), nullptr);
    }
}

TEST_F (CommandsTest, SlotCommandSwitchesAndFollowsTheNewSlot)
{
    auto& a = child<BarButton> ("slotAButton");
    auto& b = child<BarButton> ("slotBButton");
    auto& autoButton = child<juce::Button> ("autoReleaseButton");

    // B gets automatic release and a changed threshold; A stays as it was.
    send (slotSwitchCommand);
    ASSERT_FALSE (aActive());
    setRealValue (ids::autoRelease, 1.0f);
    setRealValue (ids::threshold, -30.0f);
    setRealValue (ids::bypassOn, 1.0f);
    // Back on A, aAuto records A's own automatic-release state, so the button text is checked
    // against A and not against B's change.
    send (slotSwitchCommand);
    ASSERT_TRUE (aActive());
    const auto aAuto = realValue (ids::autoRelease) > 0.5f;
    EXPECT_EQ (autoButton.getButtonText(), aAuto ? "auto" : "man");

    // Returning to B must restore B's threshold of -30. Bypass was set only while B was live and
    // still reads 1, which the test takes as bypass not belonging to a slot.
    send (slotSwitchCommand);
    EXPECT_FALSE (aActive());
    EXPECT_FALSE (a.isHighlighted());
    EXPECT_TRUE (b.isHighlighted());
    EXPECT_FLOAT_EQ (realValue (ids::threshold), -30.0f);
    EXPECT_FLOAT_EQ (realValue (ids::bypassOn), 1.0f) << "a slot switch keeps bypass";

    // The knob and the button follow B at once, without the fade of a click.
    EXPECT_EQ (autoButton.getButtonText(), "auto");
    EXPECT_FALSE (child<juce::Slider> ("releaseKnob").isEnabled());
    // Automatic release disables the release knob. An idle dimmer timer shows that the change came
    // without the fade a click gives.
    EXPECT_FALSE (child<EphemeralOverlay> ("releaseDimmer").isTimerRunning());

    const auto& bar = child<juce::Button> ("presetBar");
    // Slot index 1 is B. trim drops any padding, and " *" is appended only while that slot is
    // dirty.
    EXPECT_EQ (bar.getButtonText().trim(), processor.isSlotDirty (1) ? "Default *" : "Default");
}

TEST_F (CommandsTest, SlotButtonsSwitchAndAClickOnTheActiveSlotOnlyRereadsIt)
{
    auto& a = child<BarButton> ("slotAButton");
    auto& b = child<BarButton> ("slotBButton");

    b.triggerClick();
    // Pumping messages lets the work queued by the click run before the checks.
    kiro::test::pumpMessages (20);
    EXPECT_FALSE (aActive());
    EXPECT_TRUE (b.isHighlighted());
    EXPECT_NE (flashOver ("clickFlash", b), nullptr);

    // A key of the preset list: the bar shows only listed presets.
    processor.setSlotPresetPath (1, "Factory/Smooth");
    GestureCounter gestures (parameter (ids::threshold));
    b.triggerClick();
    kiro::test::pumpMessages (20);
    EXPECT_FALSE (aActive());
    // Clicking the active slot rereads it without rewriting any parameter, so the threshold sees
    // no change at all.
    EXPECT_EQ (gestures.changes, 0);
    EXPECT_TRUE (child<juce::Button> ("presetBar").getButtonText().contains ("Smooth"));

    a.triggerClick();
    kiro::test::pumpMessages (20);
    EXPECT_TRUE (aActive());
    EXPECT_TRUE (a.isHighlighted());
    EXPECT_FALSE (b.isHighlighted());
}

// Puts -24 on B, copies B onto A, and then switches to A to prove the copy landed while the live
// sound stayed put.
TEST_F (CommandsTest, CopyCommandCopiesTheActiveSlotAndFlashesTheOtherTwice)
{
    send (slotSwitchCommand);
    ASSERT_FALSE (aActive());
    setRealValue (ids::threshold, -24.0f);
    const auto liveThreshold = realValue (ids::threshold);

    send (copySlotCommand);
    EXPECT_FLOAT_EQ (realValue (ids::threshold), liveThreshold) << "the live sound does not change";

    auto* flash = flashOver ("slotFlash", child<juce::Component> ("slotAButton"));
    ASSERT_NE (flash, nullptr);
    EXPECT_EQ (flash->getRepeatsLeft(), 2);
    // The flash over A still has two repeats to run, at a target alpha of 0.4.
    EXPECT_FLOAT_EQ (flash->getTargetAlpha(), 0.4f);

    send (slotSwitchCommand);
    EXPECT_TRUE (aActive());
    EXPECT_FLOAT_EQ (realValue (ids::threshold), -24.0f);
}

TEST_F (CommandsTest, DebugCommandTogglesTheDebugPanelAndItsText)
{
    auto& panel = child<juce::Component> ("debugPanel");
    auto& label = child<juce::Label> ("agDebugLabel");

    send (debugPanelCommand);
    EXPECT_TRUE (panel.isVisible());
    // The timer callback is called by hand, so the refresh happens exactly here.
    editor->timerCallback();
    EXPECT_EQ (label.getText(), processor.getAutoGainDebugText());

    send (debugPanelCommand);
    EXPECT_FALSE (panel.isVisible());
    // Writing "stale" while the panel is hidden lets the next tick show whether it rewrites the
    // label.
    label.setText ("stale", juce::dontSendNotification);
    editor->timerCallback();
    EXPECT_EQ (label.getText(), "stale") << "the text is only refreshed while the panel shows";
}

TEST_F (CommandsTest, TheDebugPanelsButtonSwitchesTheV3Colour)
{
    send (debugPanelCommand);
    auto& v3 = child<BarButton> ("v3Button");
    ASSERT_TRUE (child<juce::Component> ("debugPanel").isVisible());
    const auto before = processor.isV3Enabled();

    // Toggles away from the processor's starting state and back, so the test ends where it began.
    for (const auto expectOn : { ! before, before })
    {
        v3.triggerClick();
        kiro::test::pumpMessages (20);
        EXPECT_EQ (processor.isV3Enabled(), expectOn);
        EXPECT_EQ (v3.getButtonText(), expectOn ? "v3 ON" : "v3 OFF");
        EXPECT_EQ (v3.getToggleState(), expectOn);
    }
}

TEST_F (CommandsTest, CommandsDoNothingWhileADialogIsOpenOrForUnknownIds)
{
    auto host = std::make_unique<TovDialog::EmbeddedDialogHost> (
        std::make_unique<TovDialog::ConfirmContent> ("Overwrite Preset", "Overwrite?", "OVERWRITE", "CANCEL"), nullptr);
    // The returned pointer is used later both as the origin of key presses and to remove this
    // dialog.
    auto* pushed = editor->pushDialogHost (std::move (host));

    // Captures the processor's live state into a block. Comparing blocks catches any parameter or
    // slot change a command might make.
    const auto stateBefore = [this]
    {
        juce::MemoryBlock block;
        processor.captureLiveState (block);
        return block;
    };
    const auto before = stateBefore();

    // Each command must leave slot A live, the state unchanged, both panels hidden and no
    // clickFlash created.
    for (const auto command : { infoPanelCommand, slotSwitchCommand, bypassCommand, copySlotCommand, nextCompressorCommand,
                                dualMonoCommand, presetBrowserCommand, nextPresetCommand, previousPresetCommand,
                                debugPanelCommand })
    {
        SCOPED_TRACE (command);
        send (command);
        EXPECT_TRUE (aActive());
        EXPECT_EQ (stateBefore(), before);
        EXPECT_FALSE (child<juce::Component> ("infoPanel").isVisible());
        EXPECT_FALSE (child<juce::Component> ("debugPanel").isVisible());
        EXPECT_EQ (kiro::test::findChild (*editor, "clickFlash"), nullptr);
    }

    // The same through the shortcut keys, pressed while the dialog has the focus.
    processor.uiShortcutsState = tovUiShortcuts::knownEnabled;
    TovDialog::InfoKeyListener keys (*editor, processor.uiShortcutsState);
    for (const auto letter : { 'a', 'b', 'c', 'm', 'd', 'i', 'g' })
        keys.keyPressed (juce::KeyPress (letter, {}, (juce::juce_wchar) letter), pushed);
    EXPECT_TRUE (aActive());
    EXPECT_EQ (stateBefore(), before);

    editor->removeDialogHost (pushed);
    keys.keyPressed (juce::KeyPress ('b', {}, 'b'), editor.get());
    EXPECT_FLOAT_EQ (realValue (ids::bypassOn), 1.0f) << "keys work again once the dialog is gone";
    // A second 'b' turns bypass off again, so the state matches `before` for the checks on unknown
    // ids below.
    keys.keyPressed (juce::KeyPress ('b', {}, 'b'), editor.get());

    // Ids that the editor does not handle as commands, including 0 and -1, must leave the captured
    // state unchanged.
    for (const auto unknown : { 0, 0xACE7, 0xACE8, 0xACE9, 0xACEE, -1 })
    {
        send (unknown);
        EXPECT_EQ (stateBefore(), before);
    }

    send (bypassCommand);
    EXPECT_FLOAT_EQ (realValue (ids::bypassOn), 1.0f) << "commands work again once the dialog is gone";
}

TEST_F (CommandsTest, ShortcutsButtonSwitchesTheShortcutsAndStoresTheChoice)
{
    kiro::test::ScopedConfigHome configHome;
    auto& button = child<juce::Button> ("shortcutsButton");
    // Bit 0 of uiShortcutsState is read as the on/off state of the shortcuts.
    const auto wasOn = (processor.uiShortcutsState.load() & 1) != 0;

    button.triggerClick();
    kiro::test::pumpMessages (20);
    EXPECT_EQ ((processor.uiShortcutsState.load() & 1) != 0, ! wasOn);
    EXPECT_EQ (button.getToggleState(), ! wasOn);
    // The preference file holds the new state as "1\n" or "0\n".
    EXPECT_EQ (tovUiShortcuts::getPreferenceFile ("KIRO").loadFileAsString(), wasOn ? "0\n" : "1\n");

}

// With a preset folder of the test's own: the arrows load presets.
using PresetCommandsTest = kiro::test::PresetEditorTest;

TEST_F (PresetCommandsTest, PresetStepCommandsFlashTheirArrows)
{
    // At the design size the arrows sit at their layout rectangles, which the flash bounds are
    // compared against.
    editor->setBounds (0, 0, 832, 480);
    for (const auto& [command, arrow] : { std::pair { nextPresetCommand, "nextPresetButton" },
                                          std::pair { previousPresetCommand, "previousPresetButton" } })
    {
        SCOPED_TRACE (arrow);
        editor->handleCommandMessage (command);
        auto& target = kiro::test::childAs<juce::Component> (*editor, arrow);
        auto* flash = dynamic_cast<EphemeralOverlay*> (kiro::test::findChild (*editor, "clickFlash"));
        ASSERT_NE (flash, nullptr);
        EXPECT_TRUE (flash->isVisible());
        // Only the bounds are compared here, not the parent as flashOver also does.
        EXPECT_EQ (flash->getBounds(), target.getBounds());
    }
}
} // namespace
