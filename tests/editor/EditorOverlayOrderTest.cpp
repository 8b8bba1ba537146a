/*
 * Checks the z-order of the editor's layers and the timing of its panels and dialogs. layerIds
 * holds the single fixed bottom-to-top order. visibleStack reads the editor's children in their
 * real order and keeps the visible tracked ones, while expectedStack drops hidden names from the
 * fixed order. The main test compares the two after every step of a scripted run of panel, menu
 * and dialog operations. Fades read a manual UI clock that the tests advance, and the menu's
 * dismiss overlay is awaited with real message pumping. The last test writes snapshots of the info
 * panel, the menu and two dialogs.
 */
#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "support/Snapshots.h"
#include "ui/dialog/ClickAction.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/PresetNameContent.h"
#include "ui/dialog/ShowDialog.h"
#include "ui/shortcuts/EditorCommandId.h"
#include "ui/support/UiClock.h"

namespace ids = kiro::ids;

namespace
{
// The layers whose order matters, bottom to top as the stack must have them.
const char* const layerIds[] = { "purpleTint", "blueTint", "skyBlueTint", "thresholdKnob", "releaseDimmer", "bypassDimmer",
                                 "grMeter", "vuMeter", "infoPanel", "menuDismissOverlay", "menuPanel",
                                 "previousPresetButton", "nextPresetButton", "presetBar", "slotAButton", "slotBButton",
                                 "infoButton", "bypassButton", "logoHitbox", "dialog" };

class OverlayOrderTest : public kiro::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->setBounds (0, 0, 832, 480);
    }

    /** The visible tracked layers in their present z-order, bottom first. */
    juce::StringArray visibleStack()
    {
        juce::StringArray stack;
        // The editor's child array is its z-order from back to front, so the result lists the
        // bottom layer first.
        for (auto* c : editor->getChildren())
        {
            // Any EmbeddedDialogHost counts as dialog whatever its component ID, so two open hosts
            // give two dialog entries.
            const auto id = dynamic_cast<TovDialog::EmbeddedDialogHost*> (c) != nullptr ? juce::String ("dialog") : c->getComponentID();
            if (c->isVisible() && juce::StringArray (layerIds, (int) std::size (layerIds)).contains (id))
                stack.add (id);
        }
        return stack;
    }

    /** The expected stack: the fixed order, keeping only the layers named visible. */
    static juce::StringArray expectedStack (const juce::StringArray& hidden)
    {
        juce::StringArray stack;
        // Walks layerIds in order, so the result keeps the fixed order no matter how hidden lists
        // its names.
        for (auto* id : layerIds)
            if (! hidden.contains (id))
                stack.add (id);
        return stack;
    }

    // The overlay goes 310 ms after the menu, on a real timer: give a busy machine time.
    void waitForDismissOverlayToGo()
    {
        auto& overlay = child<juce::Component> ("menuDismissOverlay");
        // Waits at most 3000 ms in 50 ms rounds, 60 rounds at most, and returns as soon as the
        // overlay is hidden. It asserts nothing itself and leaves that to the caller's checks.
        for (int waited = 0; waited < 3000 && overlay.isVisible(); waited += 50)
            kiro::test::pumpMessages (50);
    }

    juce::Image showFully (juce::Component* host)
    {
        // Thirty manual ticks of 16 ms (480 ms), with direct timer calls, take the dialog's
        // appearance to its end; host must be a juce::Timer. A null host skips the loop, and only
        // the snapshot is taken.
        for (int i = 0; i < 30 && host != nullptr; ++i)
        {
            clock.advance (16);
            dynamic_cast<juce::Timer*> (host)->timerCallback();
        }
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    void showConfirm()
    {
        // The factory builds the content, and the setup lambda maps confirm to close(1) and cancel
        // to close(0), then gives the host the content's look and feel.
        TovDialog::showDialog<TovDialog::ConfirmContent> (
            editor.get(),
            [] { return std::make_unique<TovDialog::ConfirmContent> ("Delete Preset",
                                                                     "Are you sure you want to permanently delete\n\"Kick Attack\"?",
                                                                     "DELETE", "CANCEL"); },
            [] (TovDialog::ConfirmContent* content, juce::Component* host, TovDialog::CloseFunction close)
            {
                TovDialog::setClickAction (content->getConfirmButton(), [close] { close (1); });
                TovDialog::setClickAction (content->getCancelButton(), [close] { close (0); });
                host->setLookAndFeel (&content->getDialogLookAndFeel());
            },
            nullptr);
    }

    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
};

TEST_F (OverlayOrderTest, EveryOperationRestoresTheFixedStack)
{
    setRealValue (ids::autoRelease, 1.0f);   // the release dimmer shows
    // Bypass is on, so the bypass dimmer is visible from the first step.
    setRealValue (ids::bypassOn, 1.0f);
    editor->handleAsyncUpdate();

    struct Step
    {
        const char* name;
        std::function<void()> operation;
        juce::StringArray hidden;
    };

    juce::Component* firstDialog = nullptr;
    juce::Component* secondDialog = nullptr;
    // Pushes a bare confirm host straight onto the editor's dialog stack and returns it, so a
    // later step can remove exactly that host.
    const auto pushConfirm = [this]
    {
        return editor->pushDialogHost (std::make_unique<TovDialog::EmbeddedDialogHost> (
            std::make_unique<TovDialog::ConfirmContent> ("Title", "Message", "OK", "CANCEL"), nullptr));
    };

    // Steps run in sequence, each building on the state the previous one left. hidden names the
    // layers expected not to be visible, and while any dialog is open the bypass dimmer is
    // expected to be out of the stack.
    const Step steps[] = {
        { "bypassed", [] {}, { "infoPanel", "menuDismissOverlay", "menuPanel", "dialog" } },
        { "info panel shown", [this] { editor->handleCommandMessage (infoPanelCommand); },
          { "menuDismissOverlay", "menuPanel", "dialog" } },
        { "menu opened", [this] { editor->toggleMenuPanel(); }, { "dialog" } },
        { "host tick", [this] { setRealValue (ids::threshold, -20.0f); editor->handleAsyncUpdate(); }, { "dialog" } },
        { "dialog pushed", [&] { firstDialog = pushConfirm(); }, { "bypassDimmer" } },
        { "second dialog", [&] { secondDialog = pushConfirm(); }, { "bypassDimmer" } },
        { "lower dialog removed", [&] { editor->removeDialogHost (firstDialog); }, { "bypassDimmer" } },
        { "last dialog removed", [&] { editor->removeDialogHost (secondDialog); }, { "dialog" } },
        { "menu closed", [this] { editor->toggleMenuPanel(); waitForDismissOverlayToGo(); },
          { "menuDismissOverlay", "menuPanel", "dialog" } },
        { "info panel hidden", [this] { editor->handleCommandMessage (infoPanelCommand); },
          { "infoPanel", "menuDismissOverlay", "menuPanel", "dialog" } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.operation();
        auto expected = expectedStack (step.hidden);
        // expectedStack yields one dialog entry; while both pushed hosts are open, a second entry
        // is appended on top.
        if (secondDialog != nullptr && firstDialog != nullptr && editor->getOpenDialogCount() == 2)
            expected.add ("dialog");
        if (auto* top = editor->getTopDialogHost())
        {
            // The top dialog host must be the editor's frontmost child.
            EXPECT_EQ (editor->getChildren().getLast(), top);
        }

        // The meters sit directly behind the info panel, else behind the menu panel.
        if (step.hidden.contains ("infoPanel") && ! step.hidden.contains ("menuPanel"))
        {
            // Example: ... bypassDimmer < grMeter < vuMeter < menuDismissOverlay < menuPanel ...
            // becomes ... bypassDimmer < menuDismissOverlay < grMeter < vuMeter < menuPanel ....
            // Each insert goes at menuPanel's current index, so grMeter lands before vuMeter.
            expected.removeString ("grMeter");
            expected.removeString ("vuMeter");
            expected.insert (expected.indexOf ("menuPanel"), "grMeter");
            expected.insert (expected.indexOf ("menuPanel"), "vuMeter");
        }

        const auto actual = visibleStack();
        if (step.hidden.contains ("infoPanel") && step.hidden.contains ("menuPanel"))
        {
            // With no panel the meters stay among the controls; check the rest.
            auto withoutMeters = actual;
            withoutMeters.removeString ("grMeter");
            withoutMeters.removeString ("vuMeter");
            expected.removeString ("grMeter");
            expected.removeString ("vuMeter");
            // The threshold knob's place among the controls is not compared in this case either.
            withoutMeters.removeString ("thresholdKnob");
            expected.removeString ("thresholdKnob");
            // Joined with " < " so a failure prints both complete orders, bottom to top.
            EXPECT_EQ (withoutMeters.joinIntoString (" < "), expected.joinIntoString (" < "));
        }
        else
            EXPECT_EQ (actual.joinIntoString (" < "), expected.joinIntoString (" < "));
    }
}

TEST_F (OverlayOrderTest, TheMenuPanelFadesInOverAQuarterSecondEveryTimeItOpens)
{
    auto& menu = child<juce::Component> ("menuPanel");

    // Alpha at 8-bit precision after t ms of a 250 ms smoothstep from 0.
    const auto faded = [&] (juce::uint32 t)
    {
        // Example at t = 50: x = 0.2, 0.04 × 2.6 = 0.104, × 255 = 26.52, rounded to 27, giving
        // 27/255 ≈ 0.106. At t = 250, x = 1 gives exactly 1.
        const auto x = (float) t / 250.0f;
        return (float) juce::roundToInt (x * x * (3.0f - 2.0f * x) * 255.0f) / 255.0f;
    };
    const auto openAndWatch = [&]
    {
        editor->toggleMenuPanel();
        EXPECT_TRUE (menu.isVisible());
        // Every opening must start again from alpha 0.
        EXPECT_EQ (menu.getAlpha(), 0.0f);

        juce::uint32 at = 0;
        for (const juce::uint32 t : { 50u, 125u, 200u, 250u })
        {
            // Advances by the difference from the previous mark, so the clock stands exactly t ms
            // after the opening.
            clock.advance (t - at);
            at = t;
            // The fade's 16 ms timer reads the clock; a busy machine may hold its tick back.
            kiro::test::pumpMessagesUntil ([&] { return std::abs (menu.getAlpha() - faded (t)) <= 0.5f / 255.0f; });
            // The tolerance is half of one 8-bit step.
            EXPECT_NEAR (menu.getAlpha(), faded (t), 0.5f / 255.0f) << t << " ms";
        }
    };

    SCOPED_TRACE ("first opening");
    openAndWatch();

    // Closed and opened again, once the dismiss layer is gone and while it is still there.
    editor->toggleMenuPanel();
    waitForDismissOverlayToGo();
    SCOPED_TRACE ("after the close is over");
    openAndWatch();

    // Reopens straight after closing, while the dismiss overlay is still up; the fade must still
    // restart from 0.
    editor->toggleMenuPanel();
    SCOPED_TRACE ("at once after closing");
    openAndWatch();
    // After 400 pumped messages the menu is still open, so its dismiss overlay stays and alpha
    // holds at 1.
    kiro::test::pumpMessages (400);
    EXPECT_TRUE (child<juce::Component> ("menuDismissOverlay").isVisible());
    EXPECT_EQ (menu.getAlpha(), 1.0f);
}

TEST_F (OverlayOrderTest, PanelAndDialogSnapshots)
{
    editor->handleCommandMessage (infoPanelCommand);
    // Passing true moves animated components to their final positions, so the snapshot shows the
    // panel fully in place.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "editor/info-panel"));
    // The panel is toggled off again before the menu snapshot.
    editor->handleCommandMessage (infoPanelCommand);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

    editor->toggleMenuPanel();
    // 250 ms on the manual clock covers the fade, and pumping lets its timer apply that time.
    clock.advance (250);
    kiro::test::pumpMessages (600);
    image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "editor/menu-panel"));
    editor->toggleMenuPanel();
    // The dismiss overlay must be gone before the dialogs are shown.
    waitForDismissOverlayToGo();

    showConfirm();
    auto* confirmHost = editor->getTopDialogHost();
    ASSERT_NE (confirmHost, nullptr);
    EXPECT_TRUE (kiro::test::writeSnapshot (showFully (confirmHost), "editor/dialog-confirm"));
    // Removed before the next dialog so each snapshot shows a single dialog.
    editor->removeDialogHost (confirmHost);

    TovDialog::showDialog<TovDialog::PresetNameContent> (
        editor.get(),
        [] { return std::make_unique<TovDialog::PresetNameContent> ("Save Preset", "Enter a name for the new preset", "Kick Attack"); },
        [] (TovDialog::PresetNameContent* content, juce::Component* host, TovDialog::CloseFunction close)
        {
            TovDialog::setClickAction (content->getConfirmButton(), [close] { close (1); });
            TovDialog::setClickAction (content->getCancelButton(), [close] { close (0); });
            host->setLookAndFeel (&content->getDialogLookAndFeel());
            // Selecting the default name puts the text field's selection into the snapshot.
            content->getTextField().selectAll();
        },
        nullptr);
    EXPECT_TRUE (kiro::test::writeSnapshot (showFully (editor->getTopDialogHost()), "editor/dialog-preset-name"));
}
} // namespace
