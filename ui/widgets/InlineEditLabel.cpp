/*
 * Builds the transparent value label and, each time editing starts, a matching TextEditor. The
 * editor's backgrounds and outlines are cleared, and its text, selected text and caret take the
 * slider's value colour. Its text is centred in the value font. The label opens on a single or a
 * double click, and losing focus discards the edit.
 */
#include "ui/widgets/InlineEditLabel.h"

InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour textColour, const juce::Font& valueFont)
    : colour (textColour), editFont (valueFont)
{
    setFont (editFont);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, colour);
    setEditable (true, true, true);
}

InteractiveSlider::InlineEditLabel::~InlineEditLabel() = default;

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* field = new juce::TextEditor (getName());
    field->setOpaque (false);

    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        field->setColour (id, juce::Colours::transparentBlack);

    for (const auto id : { static_cast<int> (juce::TextEditor::textColourId),
                           static_cast<int> (juce::TextEditor::highlightedTextColourId),
                           static_cast<int> (juce::CaretComponent::caretColourId) })
        field->setColour (id, colour);

    field->setJustification (juce::Justification::centred);
    field->setFont (editFont);
    // This restyles any text already in the field, which setFont alone leaves in its old font.
    field->applyFontToAllText (editFont);
    field->setBorder (juce::BorderSize<int> (0));
    // The top indent centres the font vertically. A 30 px label with an 18 px font gives
    // roundToInt (6.0) = 6, and a font taller than the label clamps to 0.
    field->setIndents (0, juce::jmax (0, juce::roundToInt ((static_cast<float> (getHeight()) - editFont.getHeight()) / 2.0f)));
    return field;
}
