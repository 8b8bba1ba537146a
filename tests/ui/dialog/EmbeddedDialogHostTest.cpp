/*
 * Unit tests for EmbeddedDialogHost, the full-window layer that holds one TovModalContent: its key
 * handling, how it centres its content, how it captures the mouse, and its teardown. TestContent
 * lets each case choose its size and whether plain Return confirms, and it reports its own
 * destruction through onDestroy. Results arrive through the callback passed to the constructor or
 * set by setOnResult, and fadeOut puts the host into its closing state.
 */
#include "DialogTestSupport.h"

#include "ui/dialog/EmbeddedDialogHost.h"
#include "ui/dialog/TovModalContent.h"

#include <gtest/gtest.h>

using TovDialog::EmbeddedDialogHost;

namespace
{
class TestContent : public TovDialog::TovModalContent
{
public:
    explicit TestContent (bool accepts, int w = 300, int h = 120)
        : acceptsPlainReturn (accepts)
    {
        setSize (w, h);
    }

    // onDestroy lets a test inspect the host at the exact moment the content is destroyed.
    ~TestContent() override
    {
        if (onDestroy)
            onDestroy();
    }

    bool acceptsReturn() const override  { return acceptsPlainReturn; }

    std::function<void()> onDestroy;

private:
    bool acceptsPlainReturn;
};

const juce::KeyPress escape (juce::KeyPress::escapeKey);
const juce::KeyPress plainReturn (juce::KeyPress::returnKey);
// Return with Ctrl confirms even where plain Return is not accepted, as the table shows.
const juce::KeyPress ctrlReturn (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress letterA ('a', juce::ModifierKeys::noModifiers, 'a');
} // namespace

TEST (EmbeddedDialogHost, KeyTable)
{
    constexpr int none = -1;
    // Results are 0 for cancel, 1 for confirm, and none when the callback is never called. Escape
    // works even without content. Return needs content, and plain Return also needs acceptsReturn.
    // While closing, every key is consumed and none gives a result.
    const struct { const char* name; bool hasContent; bool accepts; bool closing; juce::KeyPress key; bool consumed; int result; } cases[] = {
        { "Escape cancels",                         true,  true,  false, escape,      true,  0 },
        { "Escape cancels without content",         false, false, false, escape,      true,  0 },
        { "Return confirms where accepted",          true,  true,  false, plainReturn, true,  1 },
        { "Return passes where not accepted",        true,  false, false, plainReturn, false, none },
        { "Ctrl+Return confirms anyway",             true,  false, false, ctrlReturn,  true,  1 },
        { "Return passes without content",           false, false, false, plainReturn, false, none },
        { "Ctrl+Return passes without content",      false, false, false, ctrlReturn,  false, none },
        { "other keys pass",                         true,  true,  false, letterA,     false, none },
        { "Escape while closing does nothing",       true,  true,  true,  escape,      true,  none },
        { "Return while closing does nothing",       true,  true,  true,  plainReturn, true,  none },
        { "other keys while closing are swallowed",  true,  true,  true,  letterA,     true,  none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int result = none;
        EmbeddedDialogHost host (c.hasContent ? std::make_unique<TestContent> (c.accepts) : nullptr,
                                 [&result] (int r) { result = r; });

        if (c.closing)
            host.fadeOut ({});

        EXPECT_EQ (host.keyPressed (c.key), c.consumed);
        EXPECT_EQ (result, c.result);
    }
}

TEST (EmbeddedDialogHost, KeysWithoutAResultCallbackAreStillConsumed)
{
    // With no callback, keys are still consumed.
    EmbeddedDialogHost host (std::make_unique<TestContent> (true), nullptr);
    EXPECT_TRUE (host.keyPressed (escape));
    EXPECT_TRUE (host.keyPressed (plainReturn));

    int result = -1;
    host.setOnResult ([&result] (int r) { result = r; });
    host.keyPressed (plainReturn);
    EXPECT_EQ (result, 1);

    host.setOnResult (nullptr);
    // After the callback is cleared, Escape reaches nobody, so result keeps the 1 from before.
    host.keyPressed (escape);
    EXPECT_EQ (result, 1);
}

TEST (EmbeddedDialogHost, CentresItsContentAtTheContentsOwnSize)
{
    // Each coordinate is (host - content) / 2, truncated toward zero: (832 - 481) / 2 = 175 and
    // (480 - 600) / 2 = -60. A zero width is replaced by 640 and a zero height by 384, giving 96
    // and 48.
    const struct { int contentW, contentH, hostW, hostH; juce::Rectangle<int> expected; } cases[] = {
        { 480, 180, 832, 480, { 176, 150, 480, 180 } },
        { 481, 181, 832, 480, { 175, 149, 481, 181 } },   // odd sizes truncate
        { 0, 0, 832, 480, { 96, 48, 640, 384 } },           // no size: 640 by 384
        { 300, 0, 832, 480, { 266, 48, 300, 384 } },
        { 900, 600, 832, 480, { -34, -60, 900, 600 } },     // larger than the window: negative offsets, towards zero
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected.toString());
        EmbeddedDialogHost host (std::make_unique<TestContent> (true, c.contentW, c.contentH), nullptr);
        host.setSize (c.hostW, c.hostH);
        EXPECT_EQ (host.getDialogContent()->getBounds(), c.expected);
    }
}

TEST (EmbeddedDialogHost, TakesEveryClickAndKeepsTheContentAsItsVisibleChild)
{
    EmbeddedDialogHost host (std::make_unique<TestContent> (true), nullptr);
    bool self = false, children = false;
    // The host takes clicks both for itself and for its children, so nothing behind it can be
    // clicked while it is shown.
    host.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    ASSERT_NE (host.getDialogContent(), nullptr);
    EXPECT_EQ (host.getDialogContent()->getParentComponent(), &host);
    EXPECT_TRUE (host.getDialogContent()->isVisible());
    // The content is the last child, so it draws above anything else the host paints or holds.
    EXPECT_EQ (host.getIndexOfChildComponent (host.getDialogContent()), host.getNumChildComponents() - 1);
}

TEST (EmbeddedDialogHost, DeletionDropsTheResultCallbackWithoutCallingIt)
{
    int calls = 0;
    {
        EmbeddedDialogHost host (std::make_unique<TestContent> (true), [&calls] (int) { ++calls; });
        // Destroying the host during its fade-in must not call the result callback.
        host.fadeIn();
    }
    EXPECT_EQ (calls, 0);
}

TEST (EmbeddedDialogHost, ReleasesTheContentsLookAndFeelBeforeDeletingTheContent)
{
    // The editor may be closed with a dialog open: the host then dies without
    // removeDialogHost clearing the content's look-and-feel from it.
    auto content = std::make_unique<TestContent> (true);
    auto* contentPtr = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    host->setLookAndFeel (&contentPtr->getDialogLookAndFeel());

    bool stillInUse = true;
    // Records whether the host still uses the content's look-and-feel at the moment the content is
    // destroyed.
    contentPtr->onDestroy = [&stillInUse, hostPtr = host.get(), contentPtr]
    {
        stillInUse = &hostPtr->getLookAndFeel() == &contentPtr->getDialogLookAndFeel();
    };

    // Resetting the host deletes the content with it. The test expects the host to have switched
    // away from the content's look-and-feel first.
    host.reset();
    EXPECT_FALSE (stillInUse);
}
