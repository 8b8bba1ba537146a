/*
 * Picks a bar button's fill, text and hover colours from its role, the limiter mode index and its
 * toggle or highlight state. Each case returns one fixed set, and the dark unlit set is the
 * fallback.
 */
#include "ui/widgets/BarButtonColours.h"

#include "ui/lookandfeel/UiPalette.h"

BarButtonColourSet getBarButtonRoleColours (const juce::String& role, int modeIndex, bool toggledOn, bool highlighted)
{
    const BarButtonColourSet unlit { UiPalette::fieldDark, juce::Colours::white, juce::Colour (0xFF4C4C4C) };
    const BarButtonColourSet teal { juce::Colour (0xFF4CB3AB), juce::Colours::white, juce::Colour (0xFF74C5BB) };

    if (role == "clip" || role == "clean")
    {
        if (modeIndex == 1)
            return teal;

        // Mode 2 swaps the teal set's fill and text, giving a white fill with teal text.
        if (modeIndex == 2)
            return { juce::Colours::white, juce::Colour (0xFF4CB3AB), juce::Colour (0xFF97D4CC) };

        return unlit;
    }

    if (role == "manual" || role == "website" || role == "shortcut")
    {
        if (toggledOn || highlighted)
            return { juce::Colour (0xFFD368AC), juce::Colours::white, juce::Colour (0xFFDC91C2) };

        return unlit;
    }

    // Any other role, an empty one included, ignores modeIndex and highlighted.
    return toggledOn ? teal : unlit;
}
