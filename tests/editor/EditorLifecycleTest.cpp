/*
 * Exercises editor construction and teardown against a live processor. The tests cover repeated
 * opening and closing while another thread automates every parameter, two editors on two
 * processors, reopening after a slot reset, and what an editor shows at the moment it is built.
 * Tests that check initial state drop the fixture's editor, change the processor and rebuild it,
 * so only what the constructor reads is under test. Message pumping between steps lets queued
 * async work run before the next assertion. One test opens a real desktop window and tolerates X
 * errors for its duration.
 */
#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <thread>

#include <dlfcn.h>

using kiro::test::childAs;
using kiro::test::EditorTest;
namespace ids = kiro::ids;

namespace
{
/** Moves every parameter of the processor from another thread, as host automation does. */
class Automation
{
public:
    // The worker thread starts in the initializer list. It is declared after running and count, so
    // both are initialized before run can read them; moving the thread member above them would let
    // run see unconstructed atomics.
    explicit Automation (KIROAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    // Clearing the flag before join lets run finish its current pass and leave the loop.
    // Destroying a still-joinable std::thread would call std::terminate.
    ~Automation()
    {
        running = false;
        thread.join();
    }

    // Number of complete passes over all parameters so far. The lifecycle test only needs it above
    // zero to know the automation really ran alongside the editors.
    int rounds() const { return count.load(); }

private:
    void run()
    {
        // A fixed seed gives the same value sequence on every run, so a failure repeats.
        juce::Random random (11);
        while (running)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
            ++count;
        }
    }

    KIROAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> count { 0 };
    std::thread thread;
};
/** Lets the test open a real window under Xvfb: without a window manager some
    window properties are refused, and Xlib's default handler would end the
    process. A host application installs such a handler itself. */
class ScopedXErrorTolerance
{
public:
    // RTLD_NOLOAD returns a handle only when libX11 is already loaded, so Xlib is never loaded
    // here. If the library or the symbol is absent, setHandler stays null and both constructor and
    // destructor do nothing.
    ScopedXErrorTolerance()
    {
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler"));
        if (setHandler != nullptr)
            previous = setHandler (&ignore);
    }

    // Puts back whichever handler was active before, so later tests get the process's normal X
    // error behaviour again.
    ~ScopedXErrorTolerance()
    {
        if (setHandler != nullptr)
            setHandler (previous);
    }

private:
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    // Returning 0 makes each X error a no-op, so a refused window property does not end the test
    // process.
    static int ignore (void*, void*) { return 0; }

    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};

// Pumps 20 messages after the click so the async work it queued has run before the caller checks
// the result.
void clickAsUserOn (juce::Button& button)
{
    button.triggerClick();
    kiro::test::pumpMessages (20);
}
} // namespace

TEST (EditorLifecycle, OpensAndClosesAHundredTimesUnderAutomation)
{
    KIROAudioProcessor processor;
    Automation automation (processor);

    for (int i = 0; i < 100; ++i)
    {
        auto editor = std::make_unique<KIROAudioProcessorEditor> (processor);
        // Passes with i at 0, 10, ..., 90 pump 40 messages so the editor's deferred startup work
        // runs. The other 90 passes close the editor almost at once, so teardown also happens
        // while that work is still queued.
        kiro::test::pumpMessages (i % 10 == 0 ? 40 : 2);
        editor.reset();
        kiro::test::pumpMessages (1);
    }

    EXPECT_GT (automation.rounds(), 0);
}

TEST (EditorLifecycle, TwoInstancesOpenAtOnceCloseInEitherOrder)
{
    // Two independent processors, each with its own editor, so the editors share only process-wide
    // state such as the default look and feel.
    KIROAudioProcessor first, second;
    auto a = std::make_unique<KIROAudioProcessorEditor> (first);
    auto b = std::make_unique<KIROAudioProcessorEditor> (second);

    // Closing the editor that was built first checks that its teardown leaves shared resources in
    // place for the survivor.
    a.reset();
    kiro::test::pumpMessages (30);

    // The survivor still draws with the embedded fonts and follows its processor.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (12.0f))->getName(),
               "Montserrat");
    // Normalized 1.0 is the top of the mode range. Calling handleAsyncUpdate directly refreshes
    // the editor at once instead of waiting for the message loop, and the mode button then reads
    // zero.
    second.parameterState.getParameter (ids::mode)->setValueNotifyingHost (1.0f);
    b->handleAsyncUpdate();
    EXPECT_EQ (childAs<juce::Button> (*b, "modeButton").getButtonText(), "zero");
    b.reset();
}

TEST (EditorLifecycle, ResetOfTheInactiveSlotStaysCleanAfterReopening)
{
    KIROAudioProcessor processor;
    auto* threshold = processor.parameterState.getParameter (ids::threshold);
    // Slot A, the active one, gets -30 and takes it in through handleAsyncUpdate before slot B
    // (index 1) is reset, so the two slots hold different states.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-30.0f));
    processor.handleAsyncUpdate();

    ASSERT_TRUE (processor.resetSlotToDefaults (1));
    // An editor built and destroyed straight away must not write anything into the inactive slot.
    std::make_unique<KIROAudioProcessorEditor> (processor).reset();

    processor.switchToSlotB();
    processor.handleAsyncUpdate();
    // After the switch B is active; it counts as dirty only if something changed it after its
    // reset.
    EXPECT_FALSE (processor.isSlotDirty (1));
}

TEST_F (EditorTest, OpensWithTheStoredInfoPanelAndBypassState)
{
    // The fixture built its editor before these settings existed, so it is dropped and rebuilt to
    // test what the constructor reads from the processor.
    editor.reset();
    processor.uiInfoPanelVisible = true;
    setRealValue (ids::bypassOn, 1.0f);
    editor = std::make_unique<KIROAudioProcessorEditor> (processor);

    EXPECT_TRUE (child<juce::Component> ("infoPanel").isVisible());
    EXPECT_TRUE (child<juce::Button> ("infoButton").getToggleState());
    EXPECT_TRUE (child<juce::Component> ("bypassDimmer").isVisible());
    // An alpha of exactly 0.8 at construction means the dimmer starts in its end state rather than
    // fading in.
    EXPECT_FLOAT_EQ (child<juce::Component> ("bypassDimmer").getAlpha(), 0.8f);
}

TEST_F (EditorTest, ActiveSlotIsHighlighted)
{
    editor.reset();
    processor.switchToSlotB();
    editor = std::make_unique<KIROAudioProcessorEditor> (processor);
    EXPECT_TRUE (child<BarButton> ("slotBButton").isHighlighted());
    EXPECT_FALSE (child<BarButton> ("slotAButton").isHighlighted());
}

TEST_F (EditorTest, TypingIntoAReadoutKeepsItsFocusWhileTheInfoPanelIsOpenUnderAutomation)
{
    // Declared first, so X errors stay ignored until the window has been removed at the end of the
    // test.
    const ScopedXErrorTolerance xErrors;
    // A real desktop window is needed for the text field to take actual keyboard focus; 100 pumped
    // messages let the window appear.
    editor->addToDesktop (0);
    editor->setVisible (true);
    kiro::test::pumpMessages (100);

    clickAsUserOn (child<juce::Button> ("infoButton"));
    auto& label = child<juce::Label> ("detailLabel");
    label.showEditor();
    // Let the window's own focus events settle before the user starts typing.
    kiro::test::pumpMessages (100);
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    field->grabKeyboardFocus();
    // Some virtual displays never give focus, so the test skips there instead of failing.
    if (! field->hasKeyboardFocus (false))
        GTEST_SKIP() << "no keyboard focus on this display";

    // A host change arrives while the user types. The refresh must neither close the open text
    // editor nor move focus away from it.
    setRealValue (ids::threshold, -20.0f);
    editor->handleAsyncUpdate();
    EXPECT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    // Passing true discards the typed text. The window is removed before the error guard goes out
    // of scope.
    label.hideEditor (true);
    editor->removeFromDesktop();
}

TEST_F (EditorTest, OpensWithTheTintOfTheTypeAndTheLimiterModeShownAtOnce)
{
    editor.reset();
    // Real mode 3 and safe mode 2 are set before the editor exists, so the constructor must show
    // them without animating.
    setRealValue (ids::mode, 3.0f);
    setRealValue (ids::safeMode, 2.0f);
    editor = std::make_unique<KIROAudioProcessorEditor> (processor);

    const std::pair<const char*, float> tints[] = { { "skyBlueTint", 0.0f }, { "blueTint", 0.0f }, { "purpleTint", 1.0f } };
    for (const auto& [name, opacity] : tints)
    {
        SCOPED_TRACE (name);
        auto& tint = child<ImageFadeOverlay> (name);
        // An exact opacity with no running timer means the tint was placed at its end value, not
        // faded in.
        EXPECT_EQ (tint.getOpacity(), opacity);
        EXPECT_FALSE (tint.isTimerRunning());
    }

    auto& safe = child<juce::Button> ("safeButton");
    EXPECT_EQ (safe.getButtonText(), "AGGRO");
    // The safe mode index is also stored as a component property, read here as an int.
    EXPECT_EQ ((int) safe.getProperties()["modeIndex"], 2);
    EXPECT_EQ (child<juce::Button> ("modeButton").getButtonText(), "zero");
}

TEST_F (EditorTest, ClosingTheEditorMidDragOnTheScHpfPillEndsTheHostGesture)
{
    // Tracks the host gestures that the scHpf parameter begins and ends.
    kiro::test::GestureCounter gestures (parameter (ids::scHpf));
    auto& pill = child<ScHpfControl> ("scHpfControl");

    const juce::Point<float> press { 60.0f, 16.0f };
    // Builds a left-button event on the pill whose mouse-down position is always the press point.
    // The dragged flag is set for any other position, as in a real drag.
    const auto event = [&pill, press] (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &pill, &pill, now, press, now, 1, at != press);
    };
    // A press and then a 60 px drag to the right begin one gesture and raise the parameter above
    // 0.
    pill.mouseDown (event (press));
    pill.mouseDrag (event (press + juce::Point<float> (60.0f, 0.0f)));
    ASSERT_EQ (gestures.begins, 1);
    ASSERT_EQ (gestures.ends, 0);
    ASSERT_GT (realValue (ids::scHpf), 0.0f);

    // The host closes the window before the mouse-up arrives.
    editor.reset();

    EXPECT_EQ (gestures.begins, 1);
    // Destroying the editor must end the open gesture; otherwise the host would keep an unfinished
    // touch on the parameter.
    EXPECT_EQ (gestures.ends, 1);
}
