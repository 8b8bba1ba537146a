/*
 * Tests the editor's AAX automation shield: while the faked Control and left Windows keys are
 * held, a left click on a control lands on a shield component that records the control's parameter
 * index and leaves the value unchanged. A fake key-state source stays installed for the fixture's
 * lifetime, and the processor is created as either an AAX or a VST3 type. Clicks are routed by
 * calling mouseDown on whatever component getComponentAt finds. The VST3 case checks that neither
 * a shield nor parameter tags exist.
 */
#include "EditorTestSupport.h"

#include "ui/aaxautomation/GestureShield.h"
#include "ui/aaxautomation/KeyStateSource.h"
#include "ui/aaxautomation/ParameterTagging.h"

namespace
{
using namespace tovAaxAutomation;

// The event always carries Ctrl; the tests toggle the chord only through the fake key state, and
// without the chord the same event still reaches the control.
juce::MouseEvent leftClickAt (juce::Component& target, juce::Point<int> localPoint)
{
    const auto now = juce::Time::getCurrentTime();
    const auto position = localPoint.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, 1, false);
}

std::unique_ptr<KIROAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // The wrapper type applies to the next processor constructed, so it is reset right after and
    // later processors are not typed by accident.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<KIROAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

std::unique_ptr<KIROAudioProcessorEditor> makeVisibleEditor (KIROAudioProcessor& processor)
{
    auto editor = std::make_unique<KIROAudioProcessorEditor> (processor);
    editor->setVisible (true);
    return editor;
}

/** The KIRO editor in an AAX-typed processor, with the live keys faked. */
class AaxEditor : public testing::Test
{
protected:
    // The left button is held throughout, so only the Control and Windows keys decide whether the
    // chord is down.
    AaxEditor() { keys.setDown (LiveKey::leftMouse, true); }

    void holdChord (bool held)
    {
        keys.setDown (LiveKey::control, held);
        keys.setDown (LiveKey::leftWindows, held);
    }

    /** A left click routed as the window would route it; returns who got it. */
    juce::Component* click (juce::Point<int> editorPoint)
    {
        // getComponentAt picks the topmost component under the point, which is where a window
        // would deliver the press.
        auto* target = editor->getComponentAt (editorPoint);
        if (target != nullptr)
            target->mouseDown (leftClickAt (*target, target->getLocalPoint (editor.get(), editorPoint)));
        return target;
    }

    juce::Point<int> centreOf (const char* id)
    {
        auto& c = kiro::test::childAs<juce::Component> (*editor, id);
        // A child's bounds are in its parent's space; mapping them into the editor gives a point
        // that click can use.
        return editor->getLocalArea (c.getParentComponent(), c.getBounds()).getCentre();
    }

    int indexOf (const char* id) { return processor->parameterState.getParameter (id)->getParameterIndex(); }

    SettableKeyStateSource keys;
    // Declared before processor and editor, so the fake source is in place when the editor is
    // built and is removed only after the editor is destroyed.
    ScopedKeyStateSource keyScope { keys };
    std::unique_ptr<KIROAudioProcessor> processor = makeProcessor (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<KIROAudioProcessorEditor> editor = makeVisibleEditor (*processor);
};
} // namespace

TEST_F (AaxEditor, CtrlWindowsClickOnAControlReportsItsParameterAndLeavesItAlone)
{
    auto* shield = editor->getGestureShield();
    ASSERT_NE (shield, nullptr);

    const struct
    {
        const char* control;
        const char* parameter;
    } cases[] = { { "thresholdKnob", "threshold" }, { "bypassButton", "bypassOn" }, { "modeButton", "mode" },
                  { "kneeButton", "kneeHard" }, { "detailSlider", "detail" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        const auto before = processor->parameterState.getParameter (c.parameter)->getValue();

        holdChord (true);
        EXPECT_EQ (click (centreOf (c.control)), shield);
        // The shield remembers the last control it took a click for and reports that control's
        // parameter index.
        EXPECT_EQ (editor->getControlParameterIndex (*shield), indexOf (c.parameter));
        EXPECT_EQ (processor->parameterState.getParameter (c.parameter)->getValue(), before);

        // Without the chord the click reaches the control itself.
        holdChord (false);
        auto* target = click (centreOf (c.control));
        EXPECT_NE (target, shield);
        // A control may be made of child components, so a hit on one of them counts as well.
        EXPECT_TRUE (target == kiro::test::findChild (*editor, c.control) || kiro::test::findChild (*editor, c.control)->isParentOf (target));
    }
}

TEST_F (AaxEditor, TheShieldStaysOnTopAndLetsClicksOnEmptyPlacesThrough)
{
    auto* shield = editor->getGestureShield();
    ASSERT_NE (shield, nullptr);
    // As the last child the shield sits on top, and its full-size bounds let it see every click.
    EXPECT_EQ (editor->getChildren().getLast(), shield);
    EXPECT_EQ (shield->getBounds(), editor->getLocalBounds());

    holdChord (true);
    click (centreOf ("thresholdKnob"));
    // An empty place is not claimed: the click goes through and the last hit stays.
    EXPECT_NE (click ({ 300, 440 }), shield);
    // Still threshold from the earlier click: the click on an empty place did not overwrite it.
    EXPECT_EQ (editor->getControlParameterIndex (*shield), indexOf ("threshold"));
}

TEST (Vst3Editor, HasNoShieldAndNoTags)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    KIROAudioProcessorEditor editor (*processor);

    EXPECT_EQ (editor.getGestureShield(), nullptr);
    EXPECT_FALSE (kiro::test::findChild (editor, "thresholdKnob")->getProperties().contains (tovAaxAutomationParameter));
    // -1 means that no parameter is assigned to the given component.
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
}
