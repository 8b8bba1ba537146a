/*
 * Shared setup and layout helpers for dialog contents. Header-row labels get one common look, and
 * buttons get the dialog look. Two layout functions place the header row and the button row from
 * plain sizes. The helpers keep no state; callers must set the cancel button's visibility before
 * calling layOutButtons.
 */
#include "ui/dialog/DialogParts.h"

#include "ui/dialog/DialogText.h"
#include "ui/lookandfeel/ConstantColour.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/widgets/BarButton.h"

namespace TovDialog::DialogParts
{
namespace
{
constexpr ConstantColour headerTextColour { 0xFFF2F0E9u };

void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, headerTextColour);
    label.setJustificationType (juce::Justification::centredLeft);
    // A horizontal scale of 1 stops the label from squeezing text narrower to make it fit.
    label.setMinimumHorizontalScale (1.0f);
}
} // namespace

void setUpHeaderLabel (juce::Label& label, const juce::String& text)
{
    setUpLabel (label, text, getMontserratBoldFont (textHeight));
}

void setUpTitleLabel (juce::Label& label, const juce::String& text)
{
    setUpLabel (label, text, getMontserratFont (textHeight));
}

void setUpButton (BarButton& button, const juce::String& text)
{
    button.setFont (getMontserratFont (textHeight));
    button.setButtonText (text.toUpperCase());
    button.setWhiteText (true);
    button.setRoleColours (true);
    button.setPinkHover (true);
    // Both calls are needed: the first keeps the button out of focus traversal, the second stops a
    // click from taking focus.
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
    button.clearOutline();
}

void layOutHeader (juce::Label& header, juce::Label& title, int contentWidth, int top)
{
    // The row leaves 12 px on each side. The header label gets its measured text width plus 10 px,
    // capped by the row, and the title takes the rest. Example: width 480 and a header measuring
    // 70 px give a 456 px row, an 80 px header at x 12, and a 376 px title at x 92.
    const auto rowWidth = juce::jmax (0, contentWidth - 24);
    const auto rowHeight = juce::jmax (0, top - 12);
    const auto headerWidth = juce::jmin (rowWidth, measureTextWidth (header.getText(), header.getFont()) + 10);

    header.setBounds (12, 6, headerWidth, rowHeight);
    title.setBounds (12 + headerWidth, 6, rowWidth - headerWidth, rowHeight);
}

void layOutButtons (juce::Button& confirm, juce::Button& cancel, int contentWidth, int contentHeight)
{
    const auto y = contentHeight - buttonBottomOffset;

    // Example: width 480 gives a 276 px pair starting at x 102, so confirm sits at x 102 and
    // cancel at x 250. When confirm is alone it sits at x 176.
    if (cancel.isVisible())
    {
        const auto pairWidth = 2 * buttonWidth + buttonGap;
        const auto x = (contentWidth - pairWidth) / 2;
        confirm.setBounds (x, y, buttonWidth, buttonHeight);
        cancel.setBounds (x + buttonWidth + buttonGap, y, buttonWidth, buttonHeight);
    }
    else
    {
        confirm.setBounds ((contentWidth - buttonWidth) / 2, y, buttonWidth, buttonHeight);
    }
}
} // namespace TovDialog::DialogParts
