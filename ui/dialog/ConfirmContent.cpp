/*
 * Builds a confirm-or-cancel dialog content from the shared header and button helpers. It sizes
 * itself once, in the constructor, from the height of the wrapped message, and places its children
 * in resized. The cancel button's visibility is settled in the constructor, before any layout,
 * because layOutButtons centres one or two buttons according to it.
 */
#include "ui/dialog/ConfirmContent.h"

#include "ui/dialog/DialogParts.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"

namespace TovDialog
{
namespace
{
// Height of the header band; resized clamps it to the content height.
constexpr int headerTop = 40;
constexpr int messageInset = 14;
// Header, gaps and the button row: what the content needs beside its message.
constexpr int chromeHeight = 112;
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& messageText,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton ({}, getMontserratFont (DialogParts::textHeight)),
      cancelButton ({}, getMontserratFont (DialogParts::textHeight))
{
    DialogParts::setUpHeaderLabel (headerLabel, "Tovrin  |");
    DialogParts::setUpTitleLabel (titleLabel, title);

    message.setFont (getMontserratFont (DialogParts::textHeight));
    message.setColour (juce::Label::textColourId, juce::Colours::white);
    message.setJustificationType (juce::Justification::centred);
    message.setText (messageText, juce::dontSendNotification);

    DialogParts::setUpButton (confirmButton, confirmText.isEmpty() ? juce::String ("OK") : confirmText);
    DialogParts::setUpButton (cancelButton, cancelText.isEmpty() ? juce::String ("CANCEL") : cancelText);

    for (auto* child : std::initializer_list<juce::Component*> { &headerLabel, &titleLabel, &message, &confirmButton, &cancelButton })
        addAndMakeVisible (child);

    // Hidden when no cancel text was given; layOutButtons then centres the confirm button alone.
    cancelButton.setVisible (cancelText.isNotEmpty());

    // Example: 480 - 28 = 452 px of message width. A message 60 px tall at that width gives 172,
    // which is raised to the 180 minimum. One 300 px tall gives 412, which is cut to 360 and left
    // to scroll.
    const auto messageWidth = contentWidth - 2 * messageInset;
    setSize (contentWidth, juce::jlimit (minContentHeight, maxContentHeight,
                                         message.getHeightForWidth (messageWidth) + chromeHeight));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto top = juce::jmin (h, headerTop);

    DialogParts::layOutHeader (headerLabel, titleLabel, w, top);
    // Message height example: top 40 in a 180-high content gives min(140, 80) - 12 = 68 px, ending
    // at y 114, clear of the buttons at y 126. The jmax guards keep every size non-negative in
    // tiny contents.
    message.setBounds (messageInset, top + 6, juce::jmax (0, w - 2 * messageInset),
                       juce::jmax (0, juce::jmin (h - top, juce::jmax (0, h - 100)) - 12));
    DialogParts::layOutButtons (confirmButton, cancelButton, w, h);
}
} // namespace TovDialog
