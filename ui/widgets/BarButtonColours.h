#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours of a bar button that takes them from its `role` property. */
struct BarButtonColourSet
{
    juce::Colour fill;
    juce::Colour text;
    juce::Colour hoverTarget;
};

/** "clip" and "clean" follow the limiter mode index (1 teal, 2 white, else
    dark); "manual", "website" and "shortcut" turn pink when toggled on or
    highlighted; any other role turns teal when toggled on. */
BarButtonColourSet getBarButtonRoleColours (const juce::String& role, int modeIndex, bool toggledOn, bool highlighted);
