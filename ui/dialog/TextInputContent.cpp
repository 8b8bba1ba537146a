/*
 * Builds the shared body of a one-line text dialog. It styles the header, title, message and
 * field, wires Return in the field to onSubmit, sets up OK and CANCEL, and adds all six children.
 * The size it sets is only a default, which subclasses replace along with the layout and the
 * confirm text.
 */
#include "ui/dialog/TextInputContent.h"

#include "ui/dialog/DialogParts.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"

namespace TovDialog
{
namespace
{
// The one accent drives both the caret and, at reduced alpha, the selection highlight.
constexpr ConstantColour accent { 0xFFD368ACu };

// Makes the field single-line and centred, with no visible outline whether focused or not.
void setUpTextField (TovDialogTextEditor& field, const juce::String& initialText)
{
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    field.setFont (getMontserratFont (DialogParts::textHeight));
    field.setJustification (juce::Justification::centred);

    field.setColour (juce::TextEditor::backgroundColourId, UiPalette::fieldDark);
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (accent).withAlpha ((juce::uint8) 0x42));
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    field.setColour (juce::CaretComponent::caretColourId, accent);

    // The field's scroll bars look up their own colours, not the field's.
    const auto thumb = juce::Colours::white.withAlpha ((juce::uint8) 0x80);
    const auto track = juce::Colour (0xFF383838u);
    field.setColour (juce::ScrollBar::thumbColourId, thumb);
    field.setColour (juce::ScrollBar::trackColourId, track);

    // The field's direct children are searched for its viewport, so that both of its bars get the
    // colours themselves.
    for (auto* child : field.getChildren())
    {
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
        {
            for (auto* bar : { &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
            {
                bar->setColour (juce::ScrollBar::thumbColourId, thumb);
                bar->setColour (juce::ScrollBar::trackColourId, track);
            }
        }
    }

    // An empty initialText leaves the field's text untouched; false sets the text without sending
    // a change notification.
    if (initialText.isNotEmpty())
        field.setText (initialText, false);
}
} // namespace

TextInputContent::TextInputContent (const juce::String& title, const juce::String& messageText,
                                    const juce::String& initialText)
    : confirmButton ({}, getMontserratFont (DialogParts::textHeight)),
      cancelButton ({}, getMontserratFont (DialogParts::textHeight))
{
    DialogParts::setUpHeaderLabel (headerLabel, "Tovrin |");
    DialogParts::setUpTitleLabel (titleLabel, title);

    message.setFont (getMontserratFont (DialogParts::textHeight));
    message.setColour (juce::Label::textColourId, juce::Colours::white);
    message.setJustificationType (juce::Justification::centred);
    message.setText (messageText, juce::dontSendNotification);

    setUpTextField (textField, initialText);
    // onSubmit is copied before it runs, so a submit that closes and deletes this content does not
    // run out of a destroyed function object; an empty onSubmit makes Return do nothing.
    textField.onReturn = [this]
    {
        if (const auto submit = onSubmit)
            submit();
    };

    DialogParts::setUpButton (confirmButton, "OK");
    DialogParts::setUpButton (cancelButton, "CANCEL");

    // Children are added in this order, so any later child is drawn above an earlier one where
    // they overlap.
    for (auto* child : std::initializer_list<juce::Component*> { &headerLabel, &titleLabel, &message, &textField, &confirmButton, &cancelButton })
        addAndMakeVisible (child);

    // Default size only; PresetNameContent resets it to 640 by 224.
    setSize (640, 384);
}
} // namespace TovDialog
