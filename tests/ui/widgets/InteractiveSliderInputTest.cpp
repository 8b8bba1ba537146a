/*
 * Checks how InteractiveSlider turns mouse input into values and text, using the fixture's 80 px
 * rotary slider that spans -10..10 and starts at 0. The drag tests press at the centre and move
 * vertically. Each value change is the upward pixel count divided by the drag extent, times the
 * range of 20. Shift swaps in the fine extent. Other tests cover blocked, disabled and
 * disable-on-release presses, conversion between text and values, and the choice of value font.
 */
#include "SliderTestSupport.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"

namespace
{
using SliderInput = kiro::test::SliderFixture;
}

// Switching the extent mid-drag must leave the value where it is, so that later movement counts
// from the point of the switch.
TEST_F (SliderInput, ShiftSwitchesTheDragExtentAtOnceWithoutAJump)
{
    press();
    EXPECT_EQ (slider.getMouseDragSensitivity(), InteractiveSlider::dragExtentPx);

    drag ({ 40.0f, -10.0f }); // 50 px of 500 over a range of 20
    EXPECT_NEAR (slider.getValue(), 2.0, 1.0e-9);

    // Same position, now with shift: only the extent changes, and the value stays at 2.
    drag ({ 40.0f, -10.0f }, true);
    EXPECT_EQ (slider.getMouseDragSensitivity(), InteractiveSlider::fineDragExtentPx);
    EXPECT_NEAR (slider.getValue(), 2.0, 1.0e-9);

    drag ({ 40.0f, -50.0f }, true); // 40 px of 4000
    // 40 / 4000 * 20 adds 0.2 to the 2 held at the switch.
    EXPECT_NEAR (slider.getValue(), 2.2, 1.0e-9);

    // A modifier change alone, with no mouse event, brings back the coarse extent; the drag to the
    // same spot then keeps 2.2.
    slider.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (slider.getMouseDragSensitivity(), InteractiveSlider::dragExtentPx);
    drag ({ 40.0f, -50.0f });
    EXPECT_NEAR (slider.getValue(), 2.2, 1.0e-9);

    // Another 10 px up at the coarse extent adds 10 / 500 * 20 = 0.4.
    drag ({ 40.0f, -60.0f });
    EXPECT_NEAR (slider.getValue(), 2.6, 1.0e-9);
    release();

    press ({ 40.0f, 40.0f }, true);
    EXPECT_EQ (slider.getMouseDragSensitivity(), InteractiveSlider::fineDragExtentPx);
    release();
}

TEST_F (SliderInput, ReanchoringKeepsTheValueAtTheEndOfTheRange)
{
    press();
    // 440 px up would add 17.6, so the value clamps to 10.
    drag ({ 40.0f, -400.0f }); // far past the top
    EXPECT_EQ (slider.getValue(), 10.0);

    drag ({ 40.0f, -400.0f }, true);
    // 0.2 below the top shows that the movement counts from the shift point, so the overshoot past
    // 10 is not retraced first.
    drag ({ 40.0f, -360.0f }, true); // 40 px back down at the fine extent
    EXPECT_NEAR (slider.getValue(), 9.8, 1.0e-9);
    release();
}

// A linear fader puts the thumb under the mouse, so shift changes its extent without re-anchoring:
// going back to the press point gives back the value the press produced.
TEST_F (SliderInput, AFaderThatFollowsTheMouseIsNotReanchored)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setSize (30, 170);
    press ({ 15.0f, 85.0f });
    const auto middle = slider.getValue();
    drag ({ 15.0f, 40.0f }, true);
    EXPECT_EQ (slider.getMouseDragSensitivity(), InteractiveSlider::fineDragExtentPx);
    drag ({ 15.0f, 85.0f }, true);
    EXPECT_NEAR (slider.getValue(), middle, 1.0e-9) << "the thumb stays under the mouse";
    release();
}

TEST_F (SliderInput, BlockedOrDisabledSlidersIgnoreTheMouse)
{
    // While blocked, press and drag change nothing, the value overlay stays hidden and a
    // double-click opens no inline editor.
    slider.setInteractionBlocked (true);
    press();
    drag ({ 40.0f, 0.0f });
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    release();
    doubleClick();
    EXPECT_EQ (slider.getInlineEditor(), nullptr);

    slider.setInteractionBlocked (false);
    juce::Component parent;
    parent.addAndMakeVisible (slider);
    // A disabled parent makes the slider count as disabled, so the drag is ignored even though it
    // is no longer blocked.
    parent.setEnabled (false);
    press();
    drag ({ 40.0f, 0.0f });
    EXPECT_EQ (slider.getValue(), 0.0);
    release();
    parent.removeChildComponent (&slider);
}

TEST_F (SliderInput, DisableOnReleaseWaitsForTheMouseUp)
{
    press();
    // 25 px down at the coarse extent moves the value to -1.
    drag ({ 40.0f, 15.0f });
    const auto valueAtBlock = slider.getValue();

    // After this, movement is ignored but the slider stays enabled until the button comes up.
    slider.setInteractionBlocked (true);
    slider.setDisableOnRelease (true);
    drag ({ 40.0f, -100.0f });
    EXPECT_EQ (slider.getValue(), valueAtBlock);
    EXPECT_TRUE (slider.isEnabled());

    // The mouse-up disables the slider and clears both flags, so neither carries over to later
    // presses.
    release();
    EXPECT_FALSE (slider.isEnabled());
    EXPECT_FALSE (slider.isInteractionBlocked());
    EXPECT_FALSE (slider.isDisableOnRelease());

    press();
    drag ({ 40.0f, -100.0f });
    EXPECT_EQ (slider.getValue(), valueAtBlock);
    release();
}

TEST_F (SliderInput, ValueTexts)
{
    // Two decimals; a value that rounds to zero shows without a minus sign.
    EXPECT_EQ (slider.getTextFromValue (-0.004), "0.00");
    EXPECT_EQ (slider.getTextFromValue (1.5), "1.50");

    slider.getProperties().set ("integerDisplay", true);
    // 119.6 lies outside the range, so formatting neither clamps nor limits the integer display.
    EXPECT_EQ (slider.getTextFromValue (119.6), "120");

    slider.setValueTextFunction ([] (double v) { return juce::String (v, 1) + " dB"; });
    // The text function only formats, so text that carries a unit parses to the current value 0.
    EXPECT_EQ (slider.getValueFromText ("-18.0 dB"), slider.getValue()) << "units are the owner's to strip";
    EXPECT_EQ (slider.getTextFromValue (-18.0), "-18.0 dB");

    slider.setValue (4.0, juce::dontSendNotification);
    // A comma is read as the decimal point.
    EXPECT_EQ (slider.getValueFromText ("2,3"), 2.3);
    // Text that does not parse leaves the current value, 4.
    EXPECT_EQ (slider.getValueFromText ("1..5"), 4.0);
    // Parsed values clamp to the range.
    EXPECT_EQ (slider.getValueFromText ("-250"), -10.0);
}

TEST_F (SliderInput, ValueFontFollowsKnobTypeAndBold)
{
    EXPECT_EQ (slider.getValueFont().getHeight(), 18.0f);
    EXPECT_EQ (slider.getValueFont().getTypefacePtr(), getMontserratMediumTypeface());

    slider.setValueFontHeight (26.0f);
    slider.getProperties().set ("knob_type", "blueBig");
    EXPECT_EQ (slider.getValueFont().getHeight(), 26.0f);
    // The blueBig knob type swaps the typeface and keeps the height that was set.
    EXPECT_EQ (slider.getValueFont().getTypefacePtr(), getJostTypeface());

    slider.getProperties().set ("knob_type", "whiteSmall");
    slider.setValueFontBold (true);
    EXPECT_TRUE (slider.getValueFont().isBold());
}
