#pragma once

#include <juce_graphics/juce_graphics.h>

/** Everything that describes one soft panel: two inner shadows, a vertical
    gradient fill, a highlight band at the top, a shade band at the bottom and
    a thin border. Callers take a style and adjust fields (usually the corner
    radius) before drawing. Lengths are in pixels. */
struct PanelStyle
{
    // Only the shadows' alpha counts: a shadow darkens, it never tints.
    juce::Colour shadow1Colour;
    int shadow1Blur = 0;
    float shadow1Spread = 0.0f;
    float shadow1YOffset = 0.0f;

    juce::Colour shadow2Colour;
    int shadow2Blur = 0;
    float shadow2Spread = 0.0f;
    float shadow2YOffset = 0.0f;

    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour border;
    juce::Colour highlight;
    juce::Colour shade;

    float cornerRadius = 0.0f;
    float borderWidth = 0.0f;
};

/** The dark glass panel of the dialogs and the info panel. */
PanelStyle makeDefaultPanelStyle();

/** A panel coloured from a base colour, with lighter shadows. */
PanelStyle makeTintedPanelStyle (juce::Colour base);
