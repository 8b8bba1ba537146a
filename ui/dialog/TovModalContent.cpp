/*
 * Paints dialog content as a soft panel card with 12 px corners and gives the carried
 * look-and-feel a window background colour.
 */
#include "ui/dialog/TovModalContent.h"

#include "ui/panels/SoftPanel.h"

namespace TovDialog
{
TovModalContent::TovModalContent()
{
    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xFF4C4C4Cu));
    // Rounded corners leave the card's corners unpainted, so what lies behind must show through.
    setOpaque (false);
}

void TovModalContent::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = panelCornerRadius;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
} // namespace TovDialog
