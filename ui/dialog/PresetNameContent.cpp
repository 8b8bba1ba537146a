/*
 * Shows the save-flow name dialog on the text-input base. The constructor shrinks the base's
 * default size to 640 by 224, sets the message font again and renames the confirm button. resized
 * stacks the header, message, field and buttons, and centres the middle block in whatever height
 * is spare.
 */
#include "ui/dialog/PresetNameContent.h"

#include "ui/dialog/DialogParts.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"

namespace TovDialog
{
namespace
{
constexpr int headerTop = 48;
constexpr int fieldHeight = 32;
// Message, field and button row stacked below the header: space they need beside the message.
constexpr int stackedChromeHeight = 94;
} // namespace

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& messageText,
                                      const juce::String& initialText)
    : TextInputContent (title, messageText, initialText)
{
    setSize (contentWidth, contentHeight);

    message.setFont (getMontserratFont (DialogParts::textHeight));
    message.resized();
    message.repaint();

    // The base labels this button "OK"; here it becomes "SAVE".
    DialogParts::setUpButton (confirmButton, "SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Capping at h keeps the header inside a dialog that is shorter than 48 px.
    const auto top = juce::jmin (h, headerTop);

    DialogParts::layOutHeader (headerLabel, titleLabel, w, top);

    // Message slot height is the text height plus 12 of padding, kept within 36..48; a text height
    // of 20 gives 32, which is raised to 36.
    const auto m = juce::jlimit (36, 48, message.getHeightForWidth (w - 24) + 12);
    // Half of the spare height goes above the block; at 224 high with m = 36: (224 - 48 - 36 - 94)
    // / 2 = 23.
    const auto s = juce::jmax (0, (h - top - m - stackedChromeHeight) / 2);

    message.setBounds (12, top + 6 + s, juce::jmax (0, w - 24), juce::jmax (0, m - 12));
    textField.setBounds (24, top + 8 + s + m, juce::jmax (0, w - 48), fieldHeight);
    DialogParts::layOutButtons (confirmButton, cancelButton, w, h);
}
} // namespace TovDialog
