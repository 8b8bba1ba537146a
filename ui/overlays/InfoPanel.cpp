/*
 * Paints the default soft panel with 12 px corners and counts every point within its bounds as a
 * hit.
 */
#include "ui/overlays/InfoPanel.h"

#include "ui/panels/SoftPanel.h"

bool InfoPanel::hitTest (int, int)
{
    return true;
}

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
