/*
 * Owns the scale menu's rows as visible children, checks that they still match a step list, and
 * paints the rounded plate behind them.
 */
#include "ui/rescale/Menu.h"

namespace tovRescale
{
void Menu::addRow (std::unique_ptr<Row> row)
{
    addAndMakeVisible (*row);
    rows.push_back (std::move (row));
}

bool Menu::hasRowsFor (const std::vector<int>& steps) const
{
    if (steps.size() != rows.size())
        return false;

    for (size_t i = 0; i < steps.size(); ++i)
        if (rows[i]->getButtonText() != juce::String (steps[i]) + "%")
            return false;

    return true;
}

void Menu::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF383838));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}
} // namespace tovRescale
