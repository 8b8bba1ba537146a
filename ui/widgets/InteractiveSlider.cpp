/*
 * Sets up the slider without the framework's text box, converts values to and from text through
 * the DecimalText rules, paints the value over the knob and handles the mouse. mouseDown starts
 * the read-out or shows the value, mouseDrag forwards events shifted by dragOffset, and mouseUp
 * ends the drag and may disable the slider. Shift switches the drag extent, and applyDragExtent
 * re-anchors the drag so the value continues from where it is.
 */
#include "ui/widgets/InteractiveSlider.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/widgets/DecimalText.h"
#include "ui/widgets/InlineEditLabel.h"

// Set-up, value texts, painting and the mouse. The read-out and the inline
// entry live in InteractiveSliderReadout.cpp and InteractiveSliderInlineEntry.cpp.

InteractiveSlider::InteractiveSlider()
{
    // The value appears in the overlay or the read-out label instead, so the built-in text box is
    // removed.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    closeInlineEditor();
    stopTimer();
}

//==============================================================================
void InteractiveSlider::setValueTextFunction (std::function<juce::String (double)> function)
{
    valueTextFunction = std::move (function);
    repaint();
}

void InteractiveSlider::setValueOverlayEnabled (bool enabled)
{
    valueOverlayEnabled = enabled;
    repaint();
}

void InteractiveSlider::setValueFontHeight (float heightPx)
{
    valueFontHeightPx = heightPx;
    repaint();
}

void InteractiveSlider::setValueFontBold (bool bold)
{
    valueFontBold = bold;
    repaint();
}

juce::Font InteractiveSlider::getValueFont() const
{
    const auto isBigBlueKnob = getProperties()["knob_type"].toString() == "blueBig";
    auto font = isBigBlueKnob ? getJostFont (valueFontHeightPx) : getMontserratFont (valueFontHeightPx);

    if (valueFontBold)
        font = font.boldened();

    return font;
}

void InteractiveSlider::setReadoutLabel (juce::Label* label)
{
    readoutLabel = label;

    // Only the first non-empty caption is kept; a later link does not replace it.
    if (label != nullptr && idleText.isEmpty())
        idleText = label->getText();
}

bool InteractiveSlider::isReadoutLabelEditing() const
{
    const auto* label = readoutLabel.getComponent();
    return label != nullptr && label->isBeingEdited();
}

juce::Label* InteractiveSlider::labelToWrite() const
{
    auto* label = readoutLabel.getComponent();
    // A label that is being edited is never written, so value updates cannot overwrite what the
    // user is typing.
    return label != nullptr && ! label->isBeingEdited() ? label : nullptr;
}

juce::String InteractiveSlider::currentValueText()
{
    return getTextFromValue (getValue());
}

//==============================================================================
double InteractiveSlider::getValueFromText (const juce::String& text)
{
    // For example, "1,239" with range 0..1 truncates to 1.23 and clamps to 1.0, while "abc" keeps
    // the current value.
    return valueFromDecimalText (text, getValue(), getMinimum(), getMaximum());
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (valueTextFunction)
        return valueTextFunction (value);

    return decimalValueText (value, static_cast<bool> (getProperties()["integerDisplay"]));
}

//==============================================================================
void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // Nothing is drawn while an inline field covers the knob or once the value has fully faded.
    if (! valueOverlayEnabled || inlineEditor != nullptr || valueAlpha <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    // The fade scales the colour's own alpha: a colour with alpha 200 at valueAlpha 0.5 draws at
    // 100.
    const auto alpha = juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * valueAlpha));
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (alpha)));
    g.setFont (getValueFont());

    // The box is the font height plus 6 px, centred vertically: an 18 px font gives a 24 px box at
    // (height - 24) / 2.
    const auto boxHeight = juce::roundToInt (valueFontHeightPx + 6.0f);
    g.drawFittedText (withoutNegativeZero (currentValueText()), 0, (getHeight() - boxHeight) / 2, getWidth(), boxHeight,
                      juce::Justification::centred, 1);
}

//==============================================================================
void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || interactionBlocked)
        return;

    mouseIsDown = true;
    // The extent is set before the base mouseDown, so the press starts at the extent that Shift
    // selects.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtentPx : dragExtentPx);
    dragStartPosition = lastDragPosition = e.position;
    dragOffset = {};
    dragStartProportion = valueToProportionOfLength (getValue());
    juce::Slider::mouseDown (e);

    if (hasReadoutLabel())
        startReadout();
    else
        showValueNow();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || interactionBlocked)
        return;

    // This move still at the old extent; the next at the new one, from here.
    lastDragPosition = e.position;
    // The base slider sees the shifted position, so an earlier re-anchoring carries through the
    // rest of the drag.
    juce::Slider::mouseDrag (withDragOffset (e));
    applyDragExtent (e.mods);
}

void InteractiveSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (mouseIsDown)
        applyDragExtent (modifiers);

    juce::Slider::modifierKeysChanged (modifiers);
}

bool InteractiveSlider::dragFollowsExtent (const juce::ModifierKeys& mods) const
{
    // A velocity drag moves by mouse deltas, and a linear slider that snaps to
    // the mouse follows its position: neither measures travel from the press.
    const auto swapped = getVelocityModeIsSwappable() && mods.testFlags (juce::ModifierKeys::ctrlAltCommandModifiers);

    // Velocity mode is in effect when the base flag and the swap modifiers disagree, and that case
    // needs no re-anchoring.
    if (getVelocityBasedMode() != swapped)
        return false;

    switch (getSliderStyle())
    {
        case RotaryHorizontalDrag:
        case RotaryVerticalDrag:
        case RotaryHorizontalVerticalDrag:
            return true;
        case LinearHorizontal:
        case LinearVertical:
        case LinearBar:
        case LinearBarVertical:
            return ! getSliderSnapsToMousePosition();
        case Rotary:
        case TwoValueHorizontal:
        case TwoValueVertical:
        case ThreeValueHorizontal:
        case ThreeValueVertical:
        case IncDecButtons:
        default:
            return false;
    }
}

void InteractiveSlider::applyDragExtent (const juce::ModifierKeys& mods)
{
    const auto extent = mods.isShiftDown() ? fineDragExtentPx : dragExtentPx;

    if (extent == getMouseDragSensitivity())
        return;

    if (mouseIsDown && dragFollowsExtent (mods))
    {
        // The framework moves by (travel from the press) / extent: re-anchor the
        // travel so that the new extent continues from the current value.
        const auto travel = static_cast<float> ((valueToProportionOfLength (getValue()) - dragStartProportion) * extent);
        const auto style = getSliderStyle();
        auto adjusted = lastDragPosition + dragOffset;

        // Horizontal styles measure x to the right and vertical ones measure y upwards, hence the
        // minus. The combined style counts (x - startX) - (y - startY), so y is set to make that
        // equal to travel.
        if (style == RotaryHorizontalDrag || style == LinearHorizontal || style == LinearBar)
            adjusted.x = dragStartPosition.x + travel;
        else if (style == RotaryHorizontalVerticalDrag)
            adjusted.y = dragStartPosition.y + (adjusted.x - dragStartPosition.x) - travel;
        else
            adjusted.y = dragStartPosition.y - travel;

        // The offset is kept relative to the last real mouse position, and withDragOffset adds it
        // to every later event.
        dragOffset = adjusted - lastDragPosition;
    }

    setMouseDragSensitivity (extent);
}

juce::MouseEvent InteractiveSlider::withDragOffset (const juce::MouseEvent& e) const
{
    return dragOffset.isOrigin() ? e : e.withNewPosition (e.position + dragOffset);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    // Only a press this slider accepted is passed to the base; a release after a blocked or
    // disabled press is dropped.
    const auto wasDown = std::exchange (mouseIsDown, false);

    if (wasDown)
        juce::Slider::mouseUp (withDragOffset (e));

    dragOffset = {};

    if (disableOnRelease)
    {
        disableOnRelease = false;
        interactionBlocked = false;
        setEnabled (false);
        repaint();
        return;
    }

    if (! isEnabled() || interactionBlocked)
        return;

    // Without a label the overlay shows the value in full, and the timer's first tick comes after
    // defaultHoldMs (2500 ms).
    if (! hasReadoutLabel())
    {
        showValueNow();
        startTimer (defaultHoldMs);
    }
}

void InteractiveSlider::valueChanged()
{
    repaint();

    // The label is written only while the value is visible, so during the caption phases the
    // caption stays.
    if (auto* label = labelToWrite(); label != nullptr && valueAlpha > 0.0f)
        label->setText (currentValueText(), juce::dontSendNotification);
}
