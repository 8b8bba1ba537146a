/*
 * Binds the editor's knobs, sliders and buttons to the processor's parameter state, and gives each
 * control its look. The helpers in the anonymous namespace share one rotary sweep and hide JUCE's
 * text box. bindSlider and bindButton make an attachment only when the state knows the id, but
 * they tag every control for automation. The setUp methods call these helpers in turn.
 * installReadoutEditing turns text typed into a slider's caption into one host gesture. The click
 * handlers tell user clicks from parameter-driven ones, and the mode button steps through a choice
 * parameter.
 */
#include "parameters/ParameterIds.h"
#include "editor/EditorLayout.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "editor/ValueTexts.h"
#include "ui/aaxautomation/ParameterTagging.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/support/UiClock.h"
#include "ui/support/UrlOpener.h"

#include <BinaryData.h>

namespace
{
// A page of the maker's site, as the plug-in's identity names the site to hosts.
void openMakerPage (const char* path)
{
    // The path is joined to the website exactly as given, with no separator added, so each caller
    // passes one that starts with a slash.
    TovUI::openUrl (juce::URL (juce::String (JucePlugin_ManufacturerWebsite) + path));
}

void setRotaryAngles (juce::Slider& slider)
{
    // The final true stops a drag at the two end angles instead of letting it wrap round.
    slider.setRotaryParameters (kiro::layout::rotaryStartRadians, kiro::layout::rotaryEndRadians, true);
}

void hideTextBox (juce::Slider& slider)
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::bindSlider (juce::Slider& slider, const char* parameterId,
                                           std::unique_ptr<SliderAttachment>& attachment)
{
    // An id the state does not know leaves the attachment untouched and the slider unbound.
    if (processor.parameterState.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<SliderAttachment> (processor.parameterState, parameterId, slider);
    // Tagging runs whether or not an attachment was made.
    tovAaxAutomation::tagParameterComponent (slider, processor.parameterState, parameterId);

    // No Alt+click reset to the default: a knob changes only by drag, wheel or typed value.
    slider.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::noModifiers);
}

void KIROAudioProcessorEditor::bindButton (juce::Button& button, const char* parameterId,
                                           std::unique_ptr<ButtonAttachment>& attachment)
{
    // Same rule as bindSlider: only a known id gets an attachment, but tagging always runs.
    if (processor.parameterState.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<ButtonAttachment> (processor.parameterState, parameterId, button);
    tovAaxAutomation::tagParameterComponent (button, processor.parameterState, parameterId);
}

void KIROAudioProcessorEditor::setUpRotaryKnob (InteractiveSlider& slider, const char* knobType)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    hideTextBox (slider);
    slider.setWantsKeyboardFocus (false);
    // knob_type is stored as a plain component property holding the style name.
    slider.getProperties().set ("knob_type", knobType);
    setRotaryAngles (slider);
}

void KIROAudioProcessorEditor::setUpInfoKnob (InteractiveSlider& slider)
{
    // Info knobs are children of infoPanel rather than the editor. They accept both horizontal and
    // vertical drags, and every one shares the whiteSmall style and the integerDisplay flag.
    infoPanel.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    hideTextBox (slider);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", "whiteSmall");
    slider.getProperties().set ("integerDisplay", true);
    // mixKnob also gets a navy text colour in setUpLeftKnobs, so whichever of the two setups runs
    // later decides its colour.
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    setRotaryAngles (slider);
    slider.setValueFontHeight (16.0f);
    slider.setValueFontBold (false);
}

void KIROAudioProcessorEditor::setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (getMontserratFont (16.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    infoPanel.addAndMakeVisible (label);
}

void KIROAudioProcessorEditor::setUpInfoToggle (BarButton& button, const char* parameterId, const juce::String& text,
                                                std::unique_ptr<ButtonAttachment>* attachment)
{
    infoPanel.addAndMakeVisible (button);
    // The editor itself receives this button's clicks as a listener.
    button.addListener (this);
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setRoleColours (true);
    button.setPinkHover (false);
    button.clearOutline();
    button.setCornerRadius (12.0f);
    button.setWhiteText (false);

    // If either the id or the attachment pointer is null, the button is only styled and listened
    // to, with no parameter behind it.
    if (parameterId != nullptr && attachment != nullptr)
        bindButton (button, parameterId, *attachment);
}

//==============================================================================
void KIROAudioProcessorEditor::setUpLeftKnobs()
{
    using kiro::valuetext::decibelText;

    // Each big knob is styled, then bound, then given the function that formats its value text.
    setUpRotaryKnob (inputKnob, "blueBig");
    bindSlider (inputKnob, kiro::ids::inputGain, inputGainAttachment);
    inputKnob.setValueTextFunction ([] (double v) { return decibelText (v); });

    setUpRotaryKnob (thresholdKnob, "blueBig");
    bindSlider (thresholdKnob, kiro::ids::threshold, thresholdAttachment);
    thresholdKnob.setValueTextFunction ([] (double v) { return decibelText (v); });

    setUpRotaryKnob (releaseKnob, "blueBig");
    bindSlider (releaseKnob, kiro::ids::releaseMs, releaseMsAttachment);
    releaseKnob.setValueTextFunction ([] (double v) { return kiro::valuetext::millisecondText (v); });

    // The dimmer is added hidden and fully transparent, and it stays so until other code shows it.
    addChildComponent (releaseDimmer);
    releaseDimmer.setFillColour (juce::Colour (0xff808080));
    releaseDimmer.setVisible (false);
    releaseDimmer.setAlpha (0.0f);

    setUpRotaryKnob (outputKnob, "blueBig");
    bindSlider (outputKnob, kiro::ids::outputGain, outputGainAttachment);
    outputKnob.setValueTextFunction ([] (double v) { return decibelText (v); });

    for (auto* big : { &inputKnob, &thresholdKnob, &releaseKnob, &outputKnob })
        big->setValueFontHeight (26.0f);

    setUpRotaryKnob (clarityKnob, "whiteSmall");
    bindSlider (clarityKnob, kiro::ids::clarity, clarityAttachment);
    setUpRotaryKnob (toneKnob, "whiteSmall");
    bindSlider (toneKnob, kiro::ids::tilt, tiltAttachment);
    setUpRotaryKnob (depthKnob, "whiteSmall");
    bindSlider (depthKnob, kiro::ids::depth, depthAttachment);

    for (auto* small : { &clarityKnob, &toneKnob, &depthKnob })
        small->setValueFontHeight (14.0f);

    // mixKnob is set up in setUpInfoPanel but is listed here so it shares the small knobs' navy
    // text and caret.
    for (auto* navyText : { &clarityKnob, &toneKnob, &depthKnob, &mixKnob })
    {
        navyText->setColour (juce::Slider::textBoxTextColourId, UiPalette::navy);
        navyText->setColour (juce::CaretComponent::caretColourId, UiPalette::navy);
    }
}

void KIROAudioProcessorEditor::setUpVerticalSliders()
{
    // The look and feel must exist before setUpVerticalSlider runs, because that method installs
    // verticalSliderLookAndFeel.get() on each slider. Both sliders share this one instance and its
    // thumb image.
    sliderThumbImage = juce::ImageCache::getFromMemory (BinaryData::KIRO_SLIDER_png, BinaryData::KIRO_SLIDER_pngSize);
    verticalSliderLookAndFeel = std::make_unique<VerticalSliderLookAndFeel> (sliderThumbImage, 0.5f);

    setUpVerticalSlider (detailSlider, detailLabel, "detail");
    bindSlider (detailSlider, kiro::ids::detail, detailAttachment);
    // The text is built from the value's proportion of the slider's length, from 0 to 1, not from
    // the raw value. The lambda reads the slider each time, so it follows the current range.
    detailSlider.setValueTextFunction ([this] (double v)
    { return kiro::valuetext::detailText (detailSlider.valueToProportionOfLength (v)); });
    // true selects the detail parser and parameter, and false selects drive.
    installReadoutEditing (detailSlider, detailLabel, true);

    setUpVerticalSlider (driveSlider, driveLabel, "drive");
    bindSlider (driveSlider, kiro::ids::drive, driveAttachment);
    driveSlider.setValueTextFunction ([this] (double v)
    { return kiro::valuetext::driveText (driveSlider.valueToProportionOfLength (v)); });
    installReadoutEditing (driveSlider, driveLabel, false);
}

void KIROAudioProcessorEditor::setUpVerticalSlider (InteractiveSlider& slider, juce::Label& label, const char* idleText)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    hideTextBox (slider);
    slider.setPopupDisplayEnabled (false, false, nullptr);
    slider.setValueOverlayEnabled (false);
    slider.setValueFontHeight (13.0f);
    slider.setValueFontBold (true);
    slider.setLookAndFeel (verticalSliderLookAndFeel.get());
    // A default juce::Colour is transparent black, so the track is not drawn.
    slider.setColour (juce::Slider::trackColourId, juce::Colour());

    addAndMakeVisible (label);
    label.setText (idleText, juce::dontSendNotification);
    label.setFont (getMontserratFont (16.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    // Only a double-click opens the editor, and losing focus discards the typed text.
    label.setEditable (false, true, true);
    slider.setReadoutLabel (&label);
}

void KIROAudioProcessorEditor::installReadoutEditing (InteractiveSlider& slider, ReadoutCaption& label, bool isDetail)
{
    label.onEditorShow = [&slider, &label]
    {
        // Opening the editor stops the slider's running value readout, so the caption is free for
        // typing.
        slider.cancelValueReadout();
        label.getProperties().set ("holdOverrideMs", 2500);

        if (auto* editor = label.getCurrentTextEditor())
        {
            const auto textColour = label.findColour (juce::Label::textColourId);
            const auto font = getMontserratFont (16.0f);
            // The editor is made transparent, with caption-coloured text and caret, so typing
            // looks like editing the caption in place.
            editor->setOpaque (false);
            for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                                   juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
                editor->setColour (id, juce::Colours::transparentBlack);
            editor->setColour (juce::TextEditor::textColourId, textColour);
            editor->setColour (juce::TextEditor::highlightedTextColourId, textColour);
            editor->setColour (juce::CaretComponent::caretColourId, textColour);
            editor->setJustification (juce::Justification::centred);
            editor->setFont (font);
            editor->applyFontToAllText (font);
            editor->setMultiLine (false, false);
            editor->setCaretVisible (true);
            // The shown readout is cleared so the user types a fresh value instead of editing the
            // old text.
            editor->clear();
            editor->grabKeyboardFocus();
            // The indent centres the text vertically. For example, a 30 px label with a 20 px font
            // gives (30 - 20) / 2 = 5. A font taller than the label is clamped to 0.
            const auto topIndent = juce::jmax (0, (int) std::lround ((label.getHeight() - font.getHeight()) / 2.0f));
            editor->setIndents (0, topIndent);
        }
    };

    // The parameter is looked up once and captured. It may be null, and the gesture calls below
    // check for that.
    auto* parameter = processor.parameterState.getParameter (isDetail ? kiro::ids::detail : kiro::ids::drive);

    label.onEditorHide = [&slider, &label, isDetail, parameter]
    {
        // Escape, a click elsewhere or a lost focus leave the caption's own
        // text, which may be the value it showed: nothing is taken then.
        std::optional<double> proportion;
        if (label.isCommittingEdit())
        {
            const auto text = label.getText().trim();
            // The parser returns an empty optional for text it cannot read, and the value is then
            // left unchanged.
            proportion = isDetail ? kiro::valuetext::parseDetailProportion (text)
                                  : kiro::valuetext::parseDriveProportion (text);
        }

        if (proportion.has_value())
        {
            // This reverses the valueToProportionOfLength used by the text function, so a typed
            // readout maps back to the same position as a drag.
            const auto value = slider.proportionOfLengthToValue (*proportion);
            // An unchanged value makes no gesture, so the host sees no edit.
            if (! juce::approximatelyEqual (value, slider.getValue()))
            {
                // A typed value is one complete edit for the host, like a drag.
                if (parameter != nullptr)
                    parameter->beginChangeGesture();
                // A synchronous notification lets the slider's listeners, its attachment included,
                // act before endChangeGesture runs.
                slider.setValue (value, juce::sendNotificationSync);
                if (parameter != nullptr)
                    parameter->endChangeGesture();
            }
        }
        // This runs on every close of the editor, whether the edit was committed or not.
        slider.refreshHoldTimes();
    };
}

//==============================================================================
void KIROAudioProcessorEditor::installCharacterButtonCallbacks()
{
    kneeButton.onClick = [this] { onKneeClicked(); };
    detectorButton.onClick = [this] { onDetectorClicked(); };
    autoReleaseButton.onClick = [this] { onAutoReleaseClicked(); };
    modeButton.onClick = [this] { onModeClicked(); };
}

// The attachments announce every parameter-driven toggle as a click too
// (automation, presets, slot switches): flashes, the AUTO hold and the animated
// Release state belong to the user's clicks alone. The texts follow either way.
void KIROAudioProcessorEditor::onKneeClicked()
{
    if (kneeButton.isUserClick())
        flashComponent (kneeButton, 0.4f);
    refreshKneeButtonText();
}

void KIROAudioProcessorEditor::onDetectorClicked()
{
    if (detectorButton.isUserClick())
        flashComponent (detectorButton, 0.4f);
    refreshDetectorButtonText();
}

void KIROAudioProcessorEditor::onAutoReleaseClicked()
{
    // Changes from anywhere else reach the knob through the parameter listener, unanimated.
    if (! autoReleaseButton.isUserClick())
        return;

    flashComponent (autoReleaseButton, 0.4f);
    // Clicking has already flipped the toggle state by the time onClick runs, so this reads the
    // new state.
    const auto on = autoReleaseButton.getToggleState();
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    autoClickState = on;
    // The clicked state is stored with a 250 ms window from TovUI::nowMs().
    autoClickHoldUntilMs = TovUI::nowMs() + 250;
    applyReleaseControlState (on, true);
    autoReleaseButton.repaint();
}

void KIROAudioProcessorEditor::onModeClicked()
{
    if (! modeButton.isUserClick())
        return;

    flashComponent (modeButton, 0.4f);

    // A missing parameter, or one that is not a choice, skips the step, but the text is still
    // refreshed.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState.getParameter (kiro::ids::mode)))
    {
        const auto k = choice->choices.size();
        if (k > 0)
        {
            // This steps to the next index and wraps. With k = 3, index 0 gives 1/2 = 0.5 and
            // index 2 gives 3 % 3 = 0, so 0. Fewer than two choices always gives 0, which also
            // avoids dividing by k - 1 = 0.
            const auto next = k < 2 ? 0.0f : (float) ((choice->getIndex() + 1) % k) / (float) (k - 1);
            // The step is wrapped in a gesture so the host records it as one edit.
            choice->beginChangeGesture();
            choice->setValueNotifyingHost (next);
            choice->endChangeGesture();
        }
    }

    refreshModeButtonText();
}

//==============================================================================
void KIROAudioProcessorEditor::installScHpfCallbacks()
{
    // The control works in Hz while the parameter holds a step. The getter turns the step into Hz,
    // and the setter turns Hz back into a step. With no parameter, the getter returns 0 and the
    // other callbacks do nothing.
    auto* parameter = processor.parameterState.getParameter (kiro::ids::scHpf);

    scHpfControl.setCallbacks (
        [parameter]
        {
            if (parameter == nullptr)
                return 0.0f;
            // convertFrom0to1 turns the normalised value into the step in the range's own units
            // before it becomes Hz.
            return kiro::valuetext::scHpfStepToHz (parameter->convertFrom0to1 (parameter->getValue()));
        },
        [parameter] (float hz)
        {
            if (parameter == nullptr)
                return;
            const auto& range = parameter->getNormalisableRange();
            // The step is snapped to a legal value before it is normalised, so a free Hz value
            // lands on a real step.
            const auto step = range.snapToLegalValue ((float) kiro::valuetext::scHpfHzToStep (hz));
            // The setter makes no gesture of its own. It relies on the control calling the begin
            // and end callbacks around it.
            parameter->setValueNotifyingHost (range.convertTo0to1 (step));
        },
        [parameter]
        {
            if (parameter != nullptr)
                parameter->beginChangeGesture();
        },
        [parameter]
        {
            if (parameter != nullptr)
                parameter->endChangeGesture();
        });
}

void KIROAudioProcessorEditor::installWebLinks()
{
    // Each button opens one fixed path under the maker's site.
    manualButton.onClick = [] { openMakerPage ("/manuals/"); };
    websiteButton.onClick = [] { openMakerPage ("/KIRO"); };
}
