/*
 * Tests showDialog, which makes a content, wraps it in a fading host pushed onto the editor, and
 * calls setup with the content, the host and a close function. Later it calls onResult with the
 * content and the close code. showConfirm wires a confirm dialog with buttons bound to close, and
 * Delivery records what onResult saw. The tests require that only the first close of any kind is
 * delivered, at once and while the content still exists, and that the host goes when its 256 ms
 * fade-out ends. Deleting the editor at any point, even from inside onResult, must stop later
 * calls.
 */
#include "DialogTestSupport.h"

#include "ui/dialog/ClickAction.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/ShowDialog.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include <gtest/gtest.h>

using TovDialog::ConfirmContent;

namespace
{
// What onResult received: the call count, the last code and the title read from the content at
// delivery; -1 means it never ran.
struct Delivery
{
    int calls = 0;
    int lastResult = -1;
    juce::String titleSeen;
};

// The confirm dialog as the editor wires it: buttons to the close function,
// the content's look-and-feel on the host.
struct Shown
{
    // Pointers into objects the editor's host owns, usable only while the dialog is on screen.
    ConfirmContent* content = nullptr;
    juce::Component* host = nullptr;
    TovDialog::CloseFunction close;
};

// Confirm closes with 1 and cancel with 0; setup fills shown during showDialog, so it is complete
// when returned.
Shown showConfirm (juce::Component* editor, Delivery& delivery, const juce::String& title = "Overwrite Preset")
{
    Shown shown;
    TovDialog::showDialog<ConfirmContent> (
        editor,
        [title] { return std::make_unique<ConfirmContent> (title, "\"Bass\" already exists. Overwrite it?", "OVERWRITE", "CANCEL"); },
        [&shown] (ConfirmContent* content, juce::Component* host, TovDialog::CloseFunction close)
        {
            TovDialog::setClickAction (content->getConfirmButton(), [close] { close (1); });
            TovDialog::setClickAction (content->getCancelButton(), [close] { close (0); });
            host->setLookAndFeel (&content->getDialogLookAndFeel());
            shown = { content, host, close };
        },
        [&delivery] (ConfirmContent* content, int result)
        {
            ++delivery.calls;
            delivery.lastResult = result;
            delivery.titleSeen = content->getTitleLabel().getText();
        });
    return shown;
}

struct ShowDialogFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
    kiro::test::TickClock clock;
    // Kept on the heap so that a test can delete the editor mid-dialog with reset().
    std::unique_ptr<kiro::test::DialogParent> editor = std::make_unique<kiro::test::DialogParent>();
    Delivery delivery;

    // Ticks whichever host is on top at each step, so once the last host is removed the remaining
    // ticks do nothing.
    void tickTopHost (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            if (auto* host = editor->topHost())
                clock.tick (*host);
    }
};
} // namespace

TEST_F (ShowDialogFixture, ShowsTheContentInAFadingHostOnTopOfTheEditor)
{
    const auto shown = showConfirm (editor.get(), delivery);

    ASSERT_EQ (editor->numHosts(), 1u);
    auto* host = editor->topHost();
    ASSERT_EQ (shown.host, host);
    EXPECT_EQ (host->getDialogContent(), shown.content);
    // The host is the editor's last child, so it is drawn above everything else.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), host);
    EXPECT_TRUE (host->isTimerRunning());
    EXPECT_EQ (shown.content->getAlpha(), 0.0f);
    EXPECT_EQ (shown.content->getBounds(), juce::Rectangle<int> (176, 150, 480, 180));

    tickTopHost (16);
    EXPECT_EQ (shown.content->getAlpha(), 1.0f);
    EXPECT_EQ (delivery.calls, 0);
}

TEST_F (ShowDialogFixture, TheFirstCloseWinsAndIsDeliveredBeforeTheFadeEnds)
{
    const auto shown = showConfirm (editor.get(), delivery);
    tickTopHost (16);

    // Calling onClick directly runs the action that showConfirm set.
    shown.content->getConfirmButton().onClick();
    EXPECT_EQ (delivery.calls, 1);
    EXPECT_EQ (delivery.lastResult, 1);
    // onResult runs before the fade, while the content and its title label still exist.
    EXPECT_EQ (delivery.titleSeen, "Overwrite Preset");   // the content is still there to read
    EXPECT_EQ (editor->numHosts(), 1u);

    // Later closes of every kind do nothing: button, close function, keys.
    shown.content->getCancelButton().onClick();
    shown.close (0);
    // The closing host still consumes Escape, as the true return shows, but it delivers nothing
    // more.
    EXPECT_TRUE (kiro::test::deliverKey (*editor->topHost(), juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (delivery.calls, 1);
    EXPECT_EQ (delivery.lastResult, 1);

    // The host goes about 250 ms later.
    tickTopHost (15);
    EXPECT_EQ (editor->numHosts(), 1u);
    tickTopHost (1);
    EXPECT_EQ (editor->numHosts(), 0u);
    EXPECT_EQ (editor->removals, 1);
    EXPECT_EQ (delivery.calls, 1);
}

TEST_F (ShowDialogFixture, KeysCloseWithTheirResults)
{
    // Escape closes with 0 like cancel, and Return closes with 1 like confirm.
    const struct { juce::KeyPress key; int result; } cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        { juce::KeyPress (juce::KeyPress::returnKey), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        Delivery d;
        showConfirm (editor.get(), d);
        EXPECT_TRUE (kiro::test::deliverKey (*editor->topHost(), c.key));
        EXPECT_EQ (d.calls, 1);
        EXPECT_EQ (d.lastResult, c.result);
        // Sixteen ticks remove this host before the next case shows another.
        tickTopHost (16);
    }

    EXPECT_EQ (editor->numHosts(), 0u);
}

TEST_F (ShowDialogFixture, AnyOtherCodeIsDeliveredUnchanged)
{
    const auto shown = showConfirm (editor.get(), delivery);
    // A code the dialog does not define reaches onResult as it is.
    shown.close (7);
    EXPECT_EQ (delivery.lastResult, 7);
}

TEST_F (ShowDialogFixture, ShowsNothingAndCallsNothingWithoutAnEditorOrAContent)
{
    int made = 0, setups = 0, results = 0;
    const auto setup = [&setups] (ConfirmContent*, juce::Component*, TovDialog::CloseFunction) { ++setups; };
    const auto onResult = [&results] (ConfirmContent*, int) { ++results; };
    const auto make = [&made] { ++made; return std::make_unique<ConfirmContent> ("T", "M", "OK", ""); };

    juce::Component notADialogStack;
    TovDialog::showDialog<ConfirmContent> (nullptr, make, setup, onResult);
    TovDialog::showDialog<ConfirmContent> (&notADialogStack, make, setup, onResult);
    // Neither a null editor nor a parent that is not a dialog stack even calls make.
    EXPECT_EQ (made, 0);

    // An empty make shows nothing instead of throwing.
    EXPECT_NO_THROW (TovDialog::showDialog<ConfirmContent> (editor.get(), nullptr, setup, onResult));
    // A make that returns null also pushes nothing.
    TovDialog::showDialog<ConfirmContent> (editor.get(), [] { return std::unique_ptr<ConfirmContent>(); }, setup, onResult);

    EXPECT_EQ (editor->pushes, 0);
    EXPECT_EQ (notADialogStack.getNumChildComponents(), 0);
    EXPECT_EQ (setups, 0);
    EXPECT_EQ (results, 0);

    // Empty setup and onResult are skipped.
    TovDialog::showDialog<ConfirmContent> (editor.get(), make, nullptr, nullptr);
    auto* host = editor->topHost();
    ASSERT_NE (host, nullptr);
    // Escape still closes the dialog even with no onResult set.
    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (host->isClosing());
}

TEST_F (ShowDialogFixture, ClosingTheEditorMidFadeCallsNothing)
{
    const auto shown = showConfirm (editor.get(), delivery);
    tickTopHost (16);
    shown.close (1);
    ASSERT_EQ (delivery.calls, 1);
    tickTopHost (8);

    const auto lateClose = shown.close;
    // The close function is copied first, because deleting the editor deletes the host that the
    // stored one came from.
    editor.reset();   // hosts deleted with it: no completion, no removal

    lateClose (0);
    EXPECT_EQ (delivery.calls, 1);
}

TEST_F (ShowDialogFixture, ACloseAfterTheEditorHasGoneDeliversNothing)
{
    const auto shown = showConfirm (editor.get(), delivery);
    const auto lateClose = shown.close;
    editor.reset();

    // A close arriving after the editor is gone, before any fade, delivers nothing.
    lateClose (1);
    EXPECT_EQ (delivery.calls, 0);
}

TEST_F (ShowDialogFixture, AResultHandlerMayCloseTheEditor)
{
    // The handler deletes the editor, and with it the host, the content, the
    // button and the click action that is running: all that runs must still
    // hold what it captured.
    auto probe = std::make_shared<int> (42);
    // The weak pointer expires only when the handler that owns probe is destroyed.
    const std::weak_ptr<int> watch = probe;
    bool probeAliveAfterDeletion = false;
    ConfirmContent* content = nullptr;

    TovDialog::showDialog<ConfirmContent> (
        editor.get(),
        [] { return std::make_unique<ConfirmContent> ("Delete Preset", "Sure?", "Delete", "Cancel"); },
        [&content] (ConfirmContent* c, juce::Component*, TovDialog::CloseFunction close)
        {
            content = c;
            TovDialog::setClickAction (c->getConfirmButton(), [close] { close (1); });
        },
        [this, probe = std::move (probe), &probeAliveAfterDeletion] (ConfirmContent*, int)
        {
            editor.reset();
            // Reading probe after editor.reset() shows that the running handler's captures outlive
            // the deletion of everything that held them.
            probeAliveAfterDeletion = *probe == 42;
        });

    ASSERT_NE (content, nullptr);
    content->getConfirmButton().onClick();

    EXPECT_EQ (editor, nullptr);
    EXPECT_TRUE (probeAliveAfterDeletion);
    // Once the click returns, the handler and its probe have been released.
    EXPECT_TRUE (watch.expired());
}

TEST (ClickAction, AnActionMayDeleteItsOwnButton)
{
    auto owner = std::make_unique<juce::Component>();
    // owner takes the raw button as a child, and deleteAllChildren in the action deletes it.
    auto* button = new juce::TextButton ("x");
    owner->addAndMakeVisible (button);

    auto probe = std::make_shared<int> (7);
    const std::weak_ptr<int> watch = probe;
    bool capturesAliveAfterDeletion = false;

    TovDialog::setClickAction (*button, [&owner, probe = std::move (probe), &watch, &capturesAliveAfterDeletion]
    {
        owner->deleteAllChildren();
        owner.reset();
        // The action's captures must still be readable after the button that held the action is
        // gone.
        capturesAliveAfterDeletion = ! watch.expired() && *probe == 7;
    });

    button->onClick();
    EXPECT_TRUE (capturesAliveAfterDeletion);
    EXPECT_TRUE (watch.expired());
}

TEST_F (ShowDialogFixture, TwoStackedDialogsShareOneBackdropAndCloseInEitherOrder)
{
    Delivery first, second;
    const auto lower = showConfirm (editor.get(), first, "First");
    tickTopHost (8);
    const auto upper = showConfirm (editor.get(), second, "Second");

    // The tests treat the hosts given to setup as EmbeddedDialogHost objects, which expose the
    // backdrop state.
    auto* lowerHost = static_cast<TovDialog::EmbeddedDialogHost*> (lower.host);
    auto* upperHost = static_cast<TovDialog::EmbeddedDialogHost*> (upper.host);
    ASSERT_NE (lowerHost, nullptr);
    ASSERT_NE (upperHost, nullptr);
    EXPECT_FALSE (lowerHost->ownsBackdrop());
    EXPECT_TRUE (upperHost->ownsBackdrop());
    EXPECT_FLOAT_EQ (upperHost->getDim(), lowerHost->getDim());

    // The lower one closes first; the upper one stays on top and keeps the backdrop.
    lower.close (0);
    // The lower host is ticked directly, because tickTopHost would tick the upper one.
    for (int i = 0; i < 16; ++i)
        clock.tick (*lowerHost);

    ASSERT_EQ (editor->numHosts(), 1u);
    EXPECT_EQ (editor->topHost(), upperHost);
    EXPECT_TRUE (upperHost->ownsBackdrop());
    EXPECT_EQ (first.lastResult, 0);
    // Closing the lower dialog leaves the upper dialog's onResult unrun.
    EXPECT_EQ (second.calls, 0);

    upper.close (1);
    tickTopHost (16);
    EXPECT_EQ (editor->numHosts(), 0u);
    EXPECT_EQ (second.lastResult, 1);
}
