/*
 * Tests the AAX automation gesture. Holding Ctrl plus a Windows key, read from a settable
 * key-state source, makes the editor's gesture shield take a left click meant for a tagged
 * control, and the shield records that control's parameter index. The editor then reports this
 * index when asked about the shield. TestEditor places tagged, untagged, hit-tested, text and
 * out-of-range controls at fixed bounds. The AaxGesture fixture sends each click to whatever
 * getComponentAt returns, as a window would, so a claimed click lands on the shield and not on the
 * control. Outside AAX, no shield exists and tagging does nothing.
 */
#include "ui/aaxautomation/AaxAutomationEditor.h"
#include "ui/aaxautomation/AutomationGesture.h"
#include "ui/aaxautomation/GestureShield.h"
#include "ui/aaxautomation/KeyStateSource.h"
#include "ui/aaxautomation/ParameterHitTest.h"
#include "ui/aaxautomation/ParameterTagging.h"

#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace tovAaxAutomation;
using kiro::test::MinimalProcessor;

/** A control that counts the clicks that reach it. */
class Control final : public juce::Component
{
public:
    // Counting presses lets a test tell whether the click reached the control or the shield took
    // it.
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

/** Names a parameter per half: left "gain", right "mode". */
class SplitControl final : public juce::Component, public ParameterHitTest
{
public:
    // Left of the midpoint gives 0, otherwise 1. The split control is 80 wide at x 10, so editor x
    // 20 becomes local 10 and gives index 0, while editor x 80 becomes local 70 and gives index 1.
    int getParameterIndexAt (juce::Point<int> p) override { return p.x < getWidth() / 2 ? 0 : 1; }
};

class TestEditor final : public Editor
{
public:
    explicit TestEditor (MinimalProcessor& p) : Editor (p)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &gainKnob, &modeButton, &meter, &untagged, &split, &nameField, &outOfRange })
            addAndMakeVisible (c);

        // The bounds keep the tests' click points in separate controls: (30,30) gain, (80,30)
        // mode, (130,30) meter, (180,30) untagged, (20,80) and (80,80) the two halves of split,
        // (110,70) the text field, (210,80) outOfRange. Nothing is at (280,110).
        gainKnob.setBounds (10, 10, 40, 40);
        modeButton.setBounds (60, 10, 40, 40);
        meter.setBounds (110, 10, 40, 40);
        untagged.setBounds (160, 10, 40, 40);
        split.setBounds (10, 60, 80, 40);
        nameField.setBounds (100, 60, 80, 24);
        outOfRange.setBounds (190, 60, 40, 40);

        // Per the tagging test, gain and mode get tags 0 and 1. The meter ends up with no tag, so
        // the shield never claims it.
        tagParameterComponent (gainKnob, p.parameters, "gain");
        tagParameterComponent (modeButton, p.parameters, "mode");
        tagParameterComponent (meter, p.parameters, "meter");
        // The tag is set by hand, bypassing tagParameterComponent, to get an index of 99 that lies
        // outside the processor's parameter list.
        outOfRange.getProperties().set (tovAaxAutomationParameter, 99);
        setSize (300, 120);
        // The window routes clicks only through visible components.
        setVisible (true);
    }

    Control gainKnob, modeButton, meter, untagged, outOfRange;
    SplitControl split;
    juce::TextEditor nameField;
};

// Builds a single left-click event at a local point, with the target as both event and original
// component. The down position and time equal the current position and time.
juce::MouseEvent leftClickAt (juce::Component& target, juce::Point<int> localPoint, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    const auto position = localPoint.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, 1, false);
}

class AaxGesture : public testing::Test
{
protected:
    AaxGesture()
    {
        // The left button starts down to match a real click. One test swaps it for the right
        // button to show that this cancels the gesture.
        keys.setDown (LiveKey::leftMouse, true);
    }

    // Ctrl and the left Windows key are set or released together, the minimal chord from the
    // gesture table.
    void holdChord (bool held = true)
    {
        keys.setDown (LiveKey::control, held);
        keys.setDown (LiveKey::leftWindows, held);
    }

    /** Routes a left click as the window would: to the component under the
        point, which gets the mouse-down. Returns that component. */
    juce::Component* click (juce::Point<int> editorPoint)
    {
        // The shield covers the editor and stays on top, so it is the component returned here
        // whenever it wants the point.
        auto* target = editor.getComponentAt (editorPoint);

        if (target != nullptr)
        {
            // The Ctrl modifier in the event is mirrored from the key source, so the event and the
            // live key state agree.
            const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                  | (keys.isDown (LiveKey::control) ? juce::ModifierKeys::ctrlModifier : 0));
            target->mouseDown (leftClickAt (*target, target->getLocalPoint (&editor, editorPoint), mods));
        }

        return target;
    }

    // The editor answers with the index recorded by the most recent mouse-down on the shield.
    int reportedIndex() { return editor.getControlParameterIndex (*editor.getGestureShield()); }

    // Declaration order matters: the key source and its scope are built before the processor and
    // editor, and destroyed after them.
    SettableKeyStateSource keys;
    ScopedKeyStateSource keyScope { keys };
    std::unique_ptr<MinimalProcessor> processor = MinimalProcessor::make (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor { *processor };
};
} // namespace

// Results as expected by the table: 0 means not held, 1 means held, and 2 means held with Alt.
// Either Windows key counts. Shift, the right button or the middle button all give 0.
TEST (AutomationGesture, NeedsCtrlAndAWindowsKeyWithoutShiftOrOtherButtons)
{
    using K = LiveKey;
    const struct
    {
        const char* name;
        std::vector<K> down;
        int expected;
    } cases[] = {
        { "nothing", {}, 0 },
        { "ctrl only", { K::control }, 0 },
        { "windows only", { K::leftWindows }, 0 },
        { "ctrl + left windows", { K::control, K::leftWindows }, 1 },
        { "ctrl + right windows", { K::control, K::rightWindows }, 1 },
        { "ctrl + windows + alt", { K::control, K::leftWindows, K::alt }, 2 },
        { "ctrl + windows + shift", { K::control, K::leftWindows, K::shift }, 0 },
        { "ctrl + windows + right button", { K::control, K::leftWindows, K::rightMouse }, 0 },
        { "ctrl + windows + middle button", { K::control, K::leftWindows, K::middleMouse }, 0 },
        { "ctrl + windows + left button", { K::control, K::leftWindows, K::leftMouse }, 1 },
    };

    SettableKeyStateSource keys;
    const ScopedKeyStateSource scope (keys);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Releasing every key for each case keeps keys from one case out of the next.
        keys.releaseAll();

        for (const auto key : c.down)
            keys.setDown (key, true);

        EXPECT_EQ (isAutomationGestureHeld(), c.expected);
    }
}

// With a VST3 wrapper there is no shield, tagging sets no property, and any control reports -1.
TEST (AutomationGesture, OutsideAaxThereIsNoShieldAndNoTag)
{
    auto processor = MinimalProcessor::make (juce::AudioProcessor::wrapperType_VST3);
    Editor editor (*processor);
    Control knob;
    tagParameterComponent (knob, processor->parameters, "gain");

    EXPECT_EQ (editor.getGestureShield(), nullptr);
    EXPECT_FALSE (knob.getProperties().contains (tovAaxAutomationParameter));
    EXPECT_EQ (editor.getControlParameterIndex (knob), -1);
}

TEST_F (AaxGesture, ControlsAreTaggedWithTheIndexOfAnAutomatableParameter)
{
    EXPECT_EQ ((int) editor.gainKnob.getProperties()[tovAaxAutomationParameter], 0);
    EXPECT_EQ ((int) editor.modeButton.getProperties()[tovAaxAutomationParameter], 1);
    EXPECT_FALSE (editor.meter.getProperties().contains (tovAaxAutomationParameter));

    // A stale tag goes when the id is not (or no longer) a parameter.
    tagParameterComponent (editor.gainKnob, processor->parameters, "missing");
    // Retagging with an id that is not a parameter removes the existing tag, not just leaving it.
    EXPECT_FALSE (editor.gainKnob.getProperties().contains (tovAaxAutomationParameter));
}

TEST_F (AaxGesture, TheShieldCoversTheEditorAndStaysOnTop)
{
    auto* shield = editor.getGestureShield();
    ASSERT_NE (shield, nullptr);
    EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());

    Control overlay;
    editor.addAndMakeVisible (overlay);
    // A child added after the shield does not end up above it: the shield is still the last child.
    EXPECT_EQ (editor.getChildren().getLast(), shield);

    editor.setSize (400, 200);
    // The shield follows the editor's new size.
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 400, 200));
    editor.removeChildComponent (&overlay);
}

TEST_F (AaxGesture, TheChordClaimsAClickOnATaggedControlAndReportsItsParameter)
{
    holdChord();
    // (30,30) is inside the gain knob, yet the shield takes the click: index 0 is recorded and the
    // knob sees no press.
    EXPECT_EQ (click ({ 30, 30 }), editor.getGestureShield());
    EXPECT_EQ (reportedIndex(), 0);
    EXPECT_EQ (editor.gainKnob.presses, 0);

    // Adding Alt makes the gesture value 2, which still counts as held.
    keys.setDown (LiveKey::alt, true);
    EXPECT_EQ (click ({ 80, 30 }), editor.getGestureShield());
    EXPECT_EQ (reportedIndex(), 1);
    EXPECT_EQ (editor.modeButton.presses, 0);

    // The editor answers -1 about anything but the shield.
    EXPECT_EQ (editor.getControlParameterIndex (editor.gainKnob), -1);
}

TEST_F (AaxGesture, WithoutTheChordTheClickReachesTheControl)
{
    EXPECT_EQ (click ({ 30, 30 }), &editor.gainKnob);
    EXPECT_EQ (editor.gainKnob.presses, 1);

    holdChord();
    keys.setDown (LiveKey::shift, true);
    // Shift cancels the chord, so the knob gets the click as usual.
    EXPECT_EQ (click ({ 30, 30 }), &editor.gainKnob);
    EXPECT_EQ (editor.gainKnob.presses, 2);

    keys.setDown (LiveKey::shift, false);
    // Releasing the left button and pressing the right one also cancels the chord, matching the
    // right-button row of the table.
    keys.setDown (LiveKey::leftMouse, false);
    keys.setDown (LiveKey::rightMouse, true);
    EXPECT_EQ (click ({ 30, 30 }), &editor.gainKnob);
    EXPECT_EQ (editor.gainKnob.presses, 3);
}

TEST_F (AaxGesture, TextFieldsEmptyAreasAndUntaggedControlsAreLeftAlone)
{
    holdChord();
    EXPECT_EQ (click ({ 180, 30 }), &editor.untagged);
    EXPECT_EQ (editor.untagged.presses, 1);
    // (110,70) lies in the text field. The shield does not present itself there even with the
    // chord held.
    EXPECT_NE (editor.getComponentAt (juce::Point<int> { 110, 70 }), editor.getGestureShield());
    // An empty point resolves to the editor itself.
    EXPECT_EQ (click ({ 280, 110 }), &editor);
    // Nor a control whose parameter the host may not automate.
    EXPECT_EQ (click ({ 130, 30 }), &editor.meter);

    // A mouse-down on the shield that finds nothing records -1.
    auto* shield = editor.getGestureShield();
    // The shield covers the editor from (0,0), so (180,30) in shield coordinates is over the
    // untagged control. Nothing tagged is found there, so -1 is recorded.
    shield->mouseDown (leftClickAt (*shield, { 180, 30 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (reportedIndex(), -1);
}

TEST_F (AaxGesture, AnIndexOutsideTheParameterListIsClaimedButReportsMinusOne)
{
    holdChord();
    // The first click records 0. The later -1 therefore shows that the out-of-range click
    // overwrote it, not that nothing was recorded.
    click ({ 30, 30 });
    // The tag of 99 is claimed like any other, but the editor reports -1 because 99 is not a valid
    // parameter index.
    EXPECT_EQ (click ({ 210, 80 }), editor.getGestureShield());
    EXPECT_EQ (reportedIndex(), -1);
    EXPECT_EQ (editor.outOfRange.presses, 0);
}

TEST_F (AaxGesture, AParameterHitTestNamesTheParameterUnderThePoint)
{
    holdChord();
    // Each half of the split control reports its own index through ParameterHitTest, not through a
    // property tag.
    click ({ 20, 80 });
    EXPECT_EQ (reportedIndex(), 0);
    click ({ 80, 80 });
    EXPECT_EQ (reportedIndex(), 1);
}

TEST_F (AaxGesture, DisabledControlsAndOpenModalComponentsAreNotClaimed)
{
    holdChord();
    editor.gainKnob.setEnabled (false);
    // A disabled control keeps its click even with the chord held.
    EXPECT_EQ (click ({ 30, 30 }), &editor.gainKnob);
    editor.gainKnob.setEnabled (true);

    Control modal;
    // While another component is modal, the shield no longer claims the point.
    modal.enterModalState (false, nullptr, false);
    EXPECT_EQ (editor.getComponentAt (juce::Point<int> { 30, 30 }), &editor.gainKnob);
    modal.exitModalState (0);
}
