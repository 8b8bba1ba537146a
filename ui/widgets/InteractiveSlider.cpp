#include "ui/widgets/InteractiveSlider.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/support/UiClock.h"
#include "ui/widgets/DecimalText.h"
#include "ui/widgets/InlineEditLabel.h"

namespace
{
float phaseProgress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;

    const auto elapsed = static_cast<double> (TovUI::elapsedMs (nowMs, startMs));
    return static_cast<float> (juce::jlimit (0.0, 1.0, elapsed / durationMs));
}

int holdOverrideOf (const juce::Component& component)
{
    return static_cast<int> (component.getProperties().getWithDefault ("holdOverrideMs", InteractiveSlider::defaultHoldMs));
}
} // namespace

InteractiveSlider::InteractiveSlider()
{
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
    return label != nullptr && ! label->isBeingEdited() ? label : nullptr;
}

juce::String InteractiveSlider::currentValueText()
{
    return getTextFromValue (getValue());
}

//==============================================================================
double InteractiveSlider::getValueFromText (const juce::String& text)
{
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

    if (! valueOverlayEnabled || inlineEditor != nullptr || valueAlpha <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    const auto alpha = juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * valueAlpha));
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (alpha)));
    g.setFont (getValueFont());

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

        if (style == RotaryHorizontalDrag || style == LinearHorizontal || style == LinearBar)
            adjusted.x = dragStartPosition.x + travel;
        else if (style == RotaryHorizontalVerticalDrag)
            adjusted.y = dragStartPosition.y + (adjusted.x - dragStartPosition.x) - travel;
        else
            adjusted.y = dragStartPosition.y - travel;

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

    if (! hasReadoutLabel())
    {
        showValueNow();
        startTimer (defaultHoldMs);
    }
}

void InteractiveSlider::valueChanged()
{
    repaint();

    if (auto* label = labelToWrite(); label != nullptr && valueAlpha > 0.0f)
        label->setText (currentValueText(), juce::dontSendNotification);
}

//==============================================================================
void InteractiveSlider::startReadout()
{
    auto* label = labelToWrite();

    if (label == nullptr)
        return;

    if (phase == ReadoutPhase::hold && label->getAlpha() >= 0.99f && valueAlpha >= 0.99f)
    {
        // The value is fully shown: keep it and count the hold again from the release.
        holdCounting = false;
        phaseStartMs = TovUI::nowMs();

        if (! isTimerRunning())
            startTimer (readoutTickMs);

        return;
    }

    if (idleText.isNotEmpty())
        label->setText (idleText, juce::dontSendNotification);

    label->setAlpha (1.0f);
    valueAlpha = 0.0f;
    holdCounting = false;
    phase = ReadoutPhase::idleFadeOut;
    phaseStartMs = TovUI::nowMs();
    startTimer (readoutTickMs);
}

void InteractiveSlider::showValueNow()
{
    stopTimer();
    overlayFadeStarted = false;
    valueAlpha = 1.0f;

    if (auto* label = labelToWrite())
    {
        label->setText (currentValueText(), juce::dontSendNotification);
        label->setAlpha (1.0f);
        label->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::restoreIdleReadout()
{
    valueAlpha = 0.0f;

    if (auto* label = labelToWrite())
    {
        if (idleText.isNotEmpty())
            label->setText (idleText, juce::dontSendNotification);

        label->setAlpha (1.0f);
        label->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::cancelValueReadout()
{
    stopTimer();
    phase = ReadoutPhase::idle;
    holdCounting = false;
    valueAlpha = 0.0f;

    if (auto* label = readoutLabel.getComponent())
        label->setAlpha (1.0f);

    repaint();
}

void InteractiveSlider::refreshHoldTimes()
{
    if (const auto* label = readoutLabel.getComponent())
    {
        const auto overrideMs = holdOverrideOf (*label);
        holdMs = overrideMs <= 10 ? 10 : overrideMs;
        startReadout();
        return;
    }

    holdAfterEditMs = holdOverrideOf (*this);
    showValueNow();
    stopTimer();
    startTimer (holdAfterEditMs);
}

void InteractiveSlider::showValueReadout()
{
    if (hasReadoutLabel())
    {
        auto* label = labelToWrite();

        if (label == nullptr)
            return;

        if (phase == ReadoutPhase::idle && valueAlpha <= 0.001f && label->getAlpha() <= 0.001f)
            return;

        holdCounting = true;
        holdMs = 1000;
        phase = ReadoutPhase::hold;
        phaseStartMs = TovUI::nowMs();
        valueAlpha = 1.0f;
        label->setText (currentValueText(), juce::dontSendNotification);
        label->setAlpha (1.0f);
        label->setVisible (true);
        startTimer (readoutTickMs);
    }
    else
    {
        if (valueAlpha <= 0.001f && ! isTimerRunning())
            return;

        overlayFadeStarted = false;
        valueAlpha = 1.0f;
        startTimer (1000);
    }

    repaint();
}

//==============================================================================
void InteractiveSlider::timerCallback()
{
    if (hasReadoutLabel())
        advanceReadout();
    else
        advanceOverlayFade();
}

void InteractiveSlider::advanceReadout()
{
    auto* labelToFade = labelToWrite();

    if (labelToFade == nullptr)
    {
        cancelValueReadout();
        return;
    }

    auto& label = *labelToFade;
    const auto now = TovUI::nowMs();

    const auto enter = [this, now] (ReadoutPhase next)
    {
        phase = next;
        phaseStartMs = now;
    };

    switch (phase)
    {
        case ReadoutPhase::idleFadeOut:
        {
            const auto t = phaseProgress (now, phaseStartMs, idleFadeOutMs);
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                label.setText (currentValueText(), juce::dontSendNotification);
                label.setAlpha (0.0f);
                enter (ReadoutPhase::valueFadeIn);
            }
            break;
        }

        case ReadoutPhase::valueFadeIn:
        {
            const auto t = phaseProgress (now, phaseStartMs, valueFadeInMs);
            valueAlpha = t;
            label.setAlpha (t);

            if (t >= 1.0f)
                enter (ReadoutPhase::hold);
            break;
        }

        case ReadoutPhase::hold:
            valueAlpha = 1.0f;
            label.setAlpha (1.0f);

            if (holdCounting)
            {
                if (TovUI::elapsedMs (now, phaseStartMs) >= static_cast<juce::uint32> (holdMs))
                    enter (ReadoutPhase::valueFadeOut);
            }
            else if (! mouseIsDown)
            {
                holdCounting = true;
                phaseStartMs = now;
            }
            break;

        case ReadoutPhase::valueFadeOut:
        {
            const auto t = phaseProgress (now, phaseStartMs, valueFadeOutMs);
            valueAlpha = 1.0f - t;
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                if (idleText.isNotEmpty())
                    label.setText (idleText, juce::dontSendNotification);

                label.setAlpha (0.0f);
                valueAlpha = 0.0f;
                enter (ReadoutPhase::idleFadeIn);
            }
            break;
        }

        case ReadoutPhase::idleFadeIn:
        {
            const auto t = phaseProgress (now, phaseStartMs, idleFadeInMs);
            label.setAlpha (t);

            if (t >= 1.0f)
            {
                enter (ReadoutPhase::idle);
                stopTimer();
            }
            break;
        }

        case ReadoutPhase::idle:
            stopTimer();
            break;
    }

    repaint();
}

void InteractiveSlider::advanceOverlayFade()
{
    if (! overlayFadeStarted)
    {
        // The hold's one-shot has fired: fade from here on the monotonic counter.
        overlayFadeStarted = true;
        overlayFadeStartMs = TovUI::nowMs();
        startTimer (overlayFadeTickMs);
        return;
    }

    const auto elapsed = TovUI::elapsedMs (TovUI::nowMs(), overlayFadeStartMs);
    valueAlpha = static_cast<float> (juce::jlimit (0.0, 1.0, 1.0 - static_cast<double> (elapsed) / overlayFadeMs));
    repaint();

    if (elapsed > static_cast<juce::uint32> (overlayFadeMs - 1))
    {
        stopTimer();
        overlayFadeStarted = false;
        restoreIdleReadout();
    }
}

//==============================================================================
void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled() || interactionBlocked || inlineEditor != nullptr || isReadoutLabelEditing())
        return;

    if (auto* label = readoutLabel.getComponent())
    {
        restoreIdleReadout();
        label->showEditor();
        return;
    }

    openInlineEditor();
}

void InteractiveSlider::openInlineEditor()
{
    closeInlineEditor();
    inlineEditing = true;
    restoreIdleReadout();

    const auto font = getValueFont();
    const auto fontHeight = juce::roundToInt (font.getHeight());
    auto field = std::make_unique<InlineEditLabel> (findColour (juce::Slider::textBoxTextColourId), font);
    field->setBounds (0, juce::jmax (0, (getHeight() - (fontHeight + 2)) / 2), getWidth(), fontHeight + 2);
    field->onEditorHide = [this, weakField = juce::Component::SafePointer<InlineEditLabel> (field.get())]
    {
        commitInlineEditor (weakField);
    };

    addAndMakeVisible (*field);
    inlineEditor = std::move (field);
    holdAfterEditMs = defaultHoldMs;
    inlineEditor->showEditor();
}

void InteractiveSlider::commitInlineEditor (juce::Component::SafePointer<InlineEditLabel> label)
{
    if (label == nullptr)
        return;

    // Return has copied the typed text into the label; Escape and a lost focus leave it empty.
    const auto newValue = getValueFromText (label->getText());

    if (newValue != getValue() && wouldChangeValue (newValue))
    {
        // One host gesture around the typed change, as a drag would give.
        const ScopedDragNotification gesture (*this);
        setValue (newValue, juce::sendNotificationSync);
    }

    inlineEditing = false;

    if (hasReadoutLabel())
    {
        startReadout();
    }
    else
    {
        showValueNow();
        startTimer (holdAfterEditMs < 1 ? defaultHoldMs : holdAfterEditMs);
        holdAfterEditMs = -1;
    }

    if (label == inlineEditor.get())
    {
        // Called from inside the label's own callback: it is deleted later.
        removeChildComponent (label);
        label->setVisible (false);
        closedEditors.add (std::move (inlineEditor));
    }
}

bool InteractiveSlider::wouldChangeValue (double newValue)
{
    // The range's snapping (the parameter's, once attached) may map a typed
    // number onto the current value; a silent trial set tells, so that no empty
    // gesture reaches the host. Silent sets notify nobody.
    const auto previous = getValue();
    setValue (newValue, juce::dontSendNotification);
    const auto changes = getValue() != previous;
    setValue (previous, juce::dontSendNotification);
    return changes;
}

void InteractiveSlider::closeInlineEditor()
{
    if (inlineEditor != nullptr)
    {
        inlineEditor->onEditorHide = nullptr;
        inlineEditor->setEditable (false, false, false);
        inlineEditor->hideEditor (true);
        removeChildComponent (inlineEditor.get());
        inlineEditor.reset();
    }

    stopTimer();
    overlayFadeStarted = false;

    if (std::exchange (inlineEditing, false))
    {
        if (hasReadoutLabel())
        {
            restoreIdleReadout();
        }
        else
        {
            // Show the value and let it fade as after a release; stopping here
            // would leave it over the knob until the next touch.
            showValueNow();
            startTimer (defaultHoldMs);
        }
    }

    repaint();
}
