/*
 * Tests the editor's stack of embedded dialog hosts: pushing and removing in either order, null
 * and foreign removals, the bypass dimmer under dialogs, the single result delivered by
 * showDialog, teardown with dialogs open, the callout reopen guard and close requests made from
 * another thread. The fixture installs a manual UI clock, so a host's fade ends only when the test
 * advances the clock and calls the host's timerCallback. Each pushed host wraps a ConfirmContent,
 * and a second fixture with presets checks that pushing a dialog closes the open callouts.
 */
#include "EditorTestSupport.h"
#include "PresetEditorFixture.h"

#include "parameters/ParameterIds.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/ShowDialog.h"
#include "support/MessageLoop.h"
#include "ui/support/UiClock.h"

#include <thread>

namespace
{
using kiro::test::EditorTest;

class DialogStackTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->setBounds (0, 0, 832, 480);
    }

    static std::unique_ptr<juce::Component> makeHost (const juce::String& name)
    {
        // The name serves only as the dialog's title, so each host can be told apart.
        auto content = std::make_unique<TovDialog::ConfirmContent> (name, "Message", "OK", "CANCEL");
        return std::make_unique<TovDialog::EmbeddedDialogHost> (std::move (content), nullptr);
    }

    bool isTopmostChild (juce::Component* c) const
    {
        // The last entry in the child list is the front-most component.
        return c != nullptr && editor->getChildren().getLast() == c;
    }

    EphemeralOverlay& dimmer() { return child<EphemeralOverlay> ("bypassDimmer"); }

    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
};

TEST_F (DialogStackTest, TwoHostsRemovedInEitherOrderLeaveTheNewestOnTop)
{
    // Runs once for each removal order. Each pass empties the stack, so the second pass starts as
    // fresh as the first.
    for (const bool lowerFirst : { true, false })
    {
        SCOPED_TRACE (lowerFirst ? "lower removed first" : "upper removed first");

        auto* lower = editor->pushDialogHost (makeHost ("lower"));
        ASSERT_NE (lower, nullptr);
        EXPECT_EQ (editor->getOpenDialogCount(), 1);
        EXPECT_EQ (editor->getTopDialogHost(), lower);
        // A pushed host fills the whole editor.
        EXPECT_EQ (lower->getBounds(), editor->getLocalBounds());

        auto* upper = editor->pushDialogHost (makeHost ("upper"));
        EXPECT_EQ (editor->getOpenDialogCount(), 2);
        EXPECT_EQ (editor->getTopDialogHost(), upper);
        EXPECT_TRUE (isTopmostChild (upper));

        editor->removeDialogHost (lowerFirst ? lower : upper);
        auto* remaining = lowerFirst ? upper : lower;
        EXPECT_EQ (editor->getOpenDialogCount(), 1);
        EXPECT_EQ (editor->getTopDialogHost(), remaining);
        EXPECT_TRUE (isTopmostChild (remaining));
        // A removed host is taken out of the child list as well as out of the stack.
        EXPECT_EQ (editor->getIndexOfChildComponent (lowerFirst ? lower : upper), -1);

        // A later operation that reorders the layers keeps the dialog on top.
        editor->updateOverlayOrder();
        EXPECT_TRUE (isTopmostChild (remaining));

        editor->removeDialogHost (remaining);
        EXPECT_EQ (editor->getOpenDialogCount(), 0);
        EXPECT_EQ (editor->getTopDialogHost(), nullptr);
        EXPECT_EQ (editor->getIndexOfChildComponent (remaining), -1);
    }
}

TEST_F (DialogStackTest, NullPushAndForeignOrRepeatedRemovalChangeNothing)
{
    // Pushing null is refused and returns null, leaving the count at 0.
    EXPECT_EQ (editor->pushDialogHost (nullptr), nullptr);
    EXPECT_EQ (editor->getOpenDialogCount(), 0);

    auto* host = editor->pushDialogHost (makeHost ("one"));
    juce::Component stranger;
    editor->removeDialogHost (&stranger);
    editor->removeDialogHost (nullptr);
    // The preset bar is a real child of the editor but not a host, so removing it must not touch
    // the stack.
    editor->removeDialogHost (&child<juce::Component> ("presetBar"));
    EXPECT_EQ (editor->getOpenDialogCount(), 1);
    EXPECT_EQ (editor->getTopDialogHost(), host);

    editor->removeDialogHost (host);
    // Removing the same host a second time is ignored, and the count stays at 0.
    editor->removeDialogHost (host);
    EXPECT_EQ (editor->getOpenDialogCount(), 0);
}

TEST_F (DialogStackTest, BypassDimmerHidesWhileADialogIsOpenAndFadesBackAfterTheLast)
{
    setRealValue (kiro::ids::bypassOn, 1.0f);
    // The async update is run by hand so that the bypass change reaches the dimmer at once.
    editor->handleAsyncUpdate();
    ASSERT_TRUE (dimmer().isVisible());

    auto* first = editor->pushDialogHost (makeHost ("one"));
    EXPECT_FALSE (dimmer().isVisible());
    // The dimmer is hidden outright at alpha 0, not left mid-fade.
    EXPECT_EQ (dimmer().getAlpha(), 0.0f);

    // Bypass toggled by the host while a dialog is open: still no dimmer.
    setRealValue (kiro::ids::bypassOn, 0.0f);
    editor->handleAsyncUpdate();
    setRealValue (kiro::ids::bypassOn, 1.0f);
    editor->handleAsyncUpdate();
    EXPECT_FALSE (dimmer().isVisible());

    auto* second = editor->pushDialogHost (makeHost ("two"));
    editor->removeDialogHost (first);
    // The dimmer stays hidden while any dialog remains, even after the first-pushed one is gone.
    EXPECT_FALSE (dimmer().isVisible());

    editor->removeDialogHost (second);
    EXPECT_TRUE (dimmer().isVisible());
    // Only after the last dialog closes does the dimmer fade back in toward alpha 0.8.
    EXPECT_EQ (dimmer().getMode(), EphemeralOverlay::fadeInMode);
    EXPECT_FLOAT_EQ (dimmer().getTargetAlpha(), 0.8f);
    EXPECT_TRUE (child<BarButton> ("bypassButton").getToggleState());
}

TEST_F (DialogStackTest, ShowDialogDeliversOnceAndTheHostLeavesTheStackAfterItsFade)
{
    int results = 0;
    TovDialog::CloseFunction closeDialog;
    TovDialog::EmbeddedDialogHost* shownHost = nullptr;

    // The arguments are the editor, a content factory, a callback that receives the shown host and
    // its close function, and a result callback.
    TovDialog::showDialog<TovDialog::ConfirmContent> (
        editor.get(),
        [] { return std::make_unique<TovDialog::ConfirmContent> ("Delete Preset", "Delete it?", "DELETE", "CANCEL"); },
        [&] (TovDialog::ConfirmContent*, juce::Component* host, TovDialog::CloseFunction close)
        {
            shownHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host);
            closeDialog = std::move (close);
        },
        [&] (TovDialog::ConfirmContent*, TovDialog::DialogResult result)
        {
            ++results;
            EXPECT_EQ (result, TovDialog::dialogConfirmed);
        });

    ASSERT_NE (shownHost, nullptr);
    EXPECT_EQ (editor->getOpenDialogCount(), 1);
    EXPECT_EQ (editor->getTopDialogHost(), shownHost);

    closeDialog (TovDialog::dialogConfirmed);
    // The second close is ignored: the result callback has already run once.
    closeDialog (TovDialog::dialogCancelled);
    EXPECT_EQ (results, 1);

    // The SafePointer turns null once the host is deleted, so the loop ends as soon as the fade
    // has removed it.
    juce::Component::SafePointer<juce::Component> weakHost (shownHost);
    for (int tick = 0; tick < 100 && weakHost != nullptr; ++tick)
    {
        // 16 ms per tick, for at most 100 ticks (1.6 s) of manual time.
        clock.advance (16);
        shownHost->timerCallback();
    }

    EXPECT_EQ (weakHost, nullptr);
    EXPECT_EQ (editor->getOpenDialogCount(), 0);
    EXPECT_EQ (results, 1);
}

TEST_F (DialogStackTest, ClosingTheEditorWithDialogsOpenCallsNothing)
{
    int results = 0;
    for (int i = 0; i < 2; ++i)
        TovDialog::showDialog<TovDialog::ConfirmContent> (
            editor.get(),
            [] { return std::make_unique<TovDialog::ConfirmContent> ("Title", "Message", "OK", juce::String()); },
            {},
            [&] (TovDialog::ConfirmContent*, TovDialog::DialogResult) { ++results; });

    EXPECT_EQ (editor->getOpenDialogCount(), 2);
    editor.reset();
    // Destroying the editor with two dialogs open must not run either result callback.
    EXPECT_EQ (results, 0);
}
TEST_F (DialogStackTest, TheReopenGuardLasts220MillisecondsAcrossTheCounterWrap)
{
    // Starts from a small counter value and from one near the top of the 32-bit range.
    for (const juce::uint32 start : { 1000u, 0xFFFFFF00u })
    {
        SCOPED_TRACE (start);
        TovUI::ManualUiClock wrapping (start);
        TovUI::ScopedUiClock scoped (wrapping);

        EXPECT_FALSE (editor->isCalloutReopenGuardActive());
        editor->startCalloutReopenGuard();
        EXPECT_TRUE (editor->isCalloutReopenGuardActive());
        // At 219 ms the guard still holds, and at 220 ms it lapses.
        wrapping.advance (219);
        EXPECT_TRUE (editor->isCalloutReopenGuardActive());
        wrapping.advance (1);
        EXPECT_FALSE (editor->isCalloutReopenGuardActive());
    }
}

TEST_F (DialogStackTest, CloseRequestsFromAnotherThreadAreHarmlessOnceTheEditorIsGone)
{
    // The close requests are made off the message thread while the editor still exists.
    std::thread worker ([this]
    {
        editor->closeStateMenu();
        editor->closePresetBrowser();
    });
    worker.join();
    editor.reset();
    // Pumping after the reset lets any work those requests queued run with the editor gone.
    // Passing means nothing crashed.
    kiro::test::pumpMessages (20);
    SUCCEED();
}
using DialogStackWithPresets = kiro::test::PresetEditorTest;

TEST_F (DialogStackWithPresets, PushingADialogClosesTheBrowserAndTheStateMenu)
{
    editor->setBounds (0, 0, 832, 480);

    editor->showPresetBrowser();
    ASSERT_NE (editor->getPresetBrowserCallout(), nullptr);
    editor->pushDialogHost (std::make_unique<TovDialog::EmbeddedDialogHost> (
        std::make_unique<TovDialog::ConfirmContent> ("Title", "Message", "OK", juce::String()), nullptr));
    // Pushing a dialog closes the open preset browser callout.
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
    editor->removeDialogHost (editor->getTopDialogHost());

    editor->showStateMenu (0, &kiro::test::childAs<BarButton> (*editor, "slotAButton"));
    ASSERT_NE (editor->getStateMenuCallout(), nullptr);
    editor->pushDialogHost (std::make_unique<TovDialog::EmbeddedDialogHost> (
        std::make_unique<TovDialog::ConfirmContent> ("Title", "Message", "OK", juce::String()), nullptr));
    EXPECT_EQ (editor->getStateMenuCallout(), nullptr);
    // The first dialog was removed before this one was pushed, so the count is 1.
    EXPECT_EQ (editor->getOpenDialogCount(), 1);
}
} // namespace
