/*
 * Tests the inline value field that an InteractiveSlider opens on double-click, using the
 * SliderFixture's slider and its press, release, doubleClick and typeIntoInlineField helpers. The
 * tests check where the field appears. They check that Return commits a cut, clamped value while
 * Escape, a click outside or closeInlineEditor leave the value alone. They also check that closed
 * fields are deleted later on the message loop, that a readout label's own editor is used when one
 * is set, and that each committed change is one host gesture.
 */
#include "SliderTestSupport.h"

#include "support/GestureCounter.h"
#include "support/MessageLoop.h"
#include "support/ParameterHost.h"

using Phase = InteractiveSlider::ReadoutPhase;

namespace
{
using InlineEntry = kiro::test::SliderFixture;
using kiro::test::GestureCounter;

// Counts inline fields still parented to the slider, so a field left behind after closing shows up
// even when getInlineEditor returns null.
int numFieldsOn (const InteractiveSlider& slider)
{
    auto count = 0;
    for (auto* child : slider.getChildren())
        count += dynamic_cast<InteractiveSlider::InlineEditLabel*> (child) != nullptr ? 1 : 0;
    return count;
}
} // namespace

TEST_F (InlineEntry, DoubleClickOpensAnEmptyFieldOverTheKnob)
{
    press();
    release();
    doubleClick();

    auto* field = slider.getInlineEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (slider.isInlineEditing());
    EXPECT_EQ (field->getParentComponent(), &slider);
    EXPECT_TRUE (field->isVisible());
    EXPECT_TRUE (field->isBeingEdited());
    EXPECT_TRUE (field->getCurrentTextEditor()->getText().isEmpty());
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (0, 30, 80, 20)); // value font 18 + 2, centred
    // While editing, the value text is hidden and the read-out timer is stopped.
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());

    // A second double-click while the field is open changes nothing.
    doubleClick();
    EXPECT_EQ (slider.getInlineEditor(), field);
    slider.closeInlineEditor();
}

TEST_F (InlineEntry, ReturnCommitsAValidTextAndShowsTheValue)
{
    const struct { const char* typed; double expected; } cases[] = {
        { "1,5", 1.5 }, { " -0,257 ", -0.25 }, { "8.2", 8.2 }, { "42", 10.0 },
        { "1.5,0", 0.0 }, { "1..5", 0.0 }, { "abc", 0.0 }, { "", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        slider.setValue (0.0, juce::dontSendNotification);
        doubleClick();
        typeIntoInlineField (c.typed, true);

        // The fixture's range clamps "42" to 10, "-0,257" is cut to -0.25, and refused texts leave
        // the 0 set above.
        EXPECT_EQ (slider.getValue(), c.expected);
        EXPECT_FALSE (slider.isInlineEditing());
        EXPECT_EQ (slider.getInlineEditor(), nullptr);
        EXPECT_EQ (numFieldsOn (slider), 0);
        EXPECT_EQ (slider.getValueAlpha(), 1.0f);
        // After a commit the value shows at full strength and the timer holds it for
        // defaultHoldMs.
        EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::defaultHoldMs);

        // A committed field is queued for deletion on the message loop; draining it here means
        // each case starts with no field pending.
        dispatchUntil ([this] { return slider.getNumClosedEditorsPending() == 0; });
        EXPECT_EQ (slider.getNumClosedEditorsPending(), 0);
    }
}

TEST_F (InlineEntry, EscapeOrClosingLeavesTheValueAlone)
{
    doubleClick();
    typeIntoInlineField ("3", false);
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (slider.getInlineEditor(), nullptr);
    EXPECT_EQ (numFieldsOn (slider), 0);

    // A click elsewhere while the field is modal.
    doubleClick();
    slider.getInlineEditor()->getCurrentTextEditor()->setText ("4", false);
    // inputAttemptWhenModal stands for a click outside the modal field; it closes the field
    // without committing the typed 4.
    static_cast<juce::Component&> (*slider.getInlineEditor()).inputAttemptWhenModal();
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (slider.getInlineEditor(), nullptr);
    // Lets any deferred deletion of the closed field run before the next double-click.
    kiro::test::pumpMessages (5);

    doubleClick();
    slider.getInlineEditor()->getCurrentTextEditor()->setText ("7", false);
    slider.closeInlineEditor();
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (slider.getInlineEditor(), nullptr);
    EXPECT_EQ (numFieldsOn (slider), 0);
    EXPECT_FALSE (slider.isInlineEditing());

    // Closed at once, nothing queued; the value then fades like after a release.
    EXPECT_EQ (slider.getNumClosedEditorsPending(), 0);
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::defaultHoldMs);
}

TEST_F (InlineEntry, ASliderGoesWithItsOpenAndQueuedFields)
{
    auto owned = std::make_unique<InteractiveSlider>();
    owned->setSize (80, 80);
    // A slider owned by the test, so it can be destroyed while one field is open and an earlier
    // committed one may still be queued.
    owned->mouseDoubleClick (mouseEvent (*owned, { 40.0f, 40.0f }, false, 2));
    const juce::Component::SafePointer<juce::Label> field (owned->getInlineEditor());
    field->getCurrentTextEditor()->setText ("0,5", false);
    field->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchUntil ([field] { return field == nullptr || ! field->isBeingEdited(); });
    ASSERT_EQ (owned->getInlineEditor(), nullptr);

    owned->mouseDoubleClick (mouseEvent (*owned, { 40.0f, 40.0f }, false, 2));
    ASSERT_NE (owned->getInlineEditor(), nullptr);
    owned.reset(); // the leak detector speaks at exit if a field survived
    // Messages pumped after the slider is gone run any deletion it queued; none of them may reach
    // the destroyed slider.
    kiro::test::pumpMessages (20);
}

TEST_F (InlineEntry, WithAReadoutLabelTheLabelsEditorOpensInstead)
{
    juce::Label caption ("", "drive");
    caption.setEditable (false, true, true);
    slider.setReadoutLabel (&caption);

    press();
    release();
    doubleClick();
    // The double-click goes to the caption's editor rather than an inline field, and the caption
    // keeps its text.
    EXPECT_TRUE (caption.isBeingEdited());
    EXPECT_EQ (slider.getInlineEditor(), nullptr);
    EXPECT_EQ (caption.getText(), "drive");
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    caption.hideEditor (true);

    // Closing with no field open leaves the caption showing.
    slider.closeInlineEditor();
    EXPECT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (InlineEntry, EachCommittedEditIsOneHostGesture)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (-10.0f, 10.0f), 0.0f));
    kiro::test::ParameterHost host (std::move (layout));
    // The attachment routes slider changes to the gain parameter, so GestureCounter sees the
    // begin, change and end calls that each commit makes.
    const juce::AudioProcessorValueTreeState::SliderAttachment attachment (host.parameters, "gain", slider);
    GestureCounter gestures (host.parameter ("gain"));

    doubleClick();
    typeIntoInlineField ("2,5", true);
    EXPECT_EQ (host.realValue ("gain"), 2.5f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changes, 1);

    // Nothing new, nothing valid or nothing typed: no gesture at all.
    for (const auto* typed : { "2.5", "2.5.4", "" })
    {
        doubleClick();
        typeIntoInlineField (typed, true);
    }

    doubleClick();
    typeIntoInlineField ("5", false);
    // The counts stay at 1 after a repeated value, an invalid text, an empty field and an
    // abandoned edit.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (host.realValue ("gain"), 2.5f);
}

TEST_F (InlineEntry, CommittingWithAReadoutLabelStartsTheReadout)
{
    juce::Label caption ("", "detail");
    slider.setReadoutLabel (&caption);
    slider.setValueOverlayEnabled (false);

    // The read-out label's editor is the editor's; an inline field can still be
    // opened by code, and its commit then starts the labelled read-out.
    slider.setReadoutLabel (nullptr);
    doubleClick();
    slider.setReadoutLabel (&caption);
    typeIntoInlineField ("4,5", true);
    EXPECT_EQ (slider.getValue(), 4.5);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idleFadeOut);
}
