#include "ui/widgets/InteractiveSlider.h"

#include "ui/widgets/InlineEditLabel.h"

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

void InteractiveSlider::commitInlineEditor (juce::Component::SafePointer<InlineEditLabel> weakLabel)
{
    auto* label = weakLabel.getComponent();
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
