#pragma once

#include "ui/lookandfeel/ConstantColour.h"
#include "ui/meters/LedLevels.h"

#include <juce_graphics/juce_graphics.h>

/** Where the two columns of fifteen LEDs sit in a meter of a given size: the
    block is centred, and shrinks with the height below 278 px (above that the
    LEDs keep their full 17 px). Rows count from the top. */
struct LedLayout
{
    static LedLayout forSize (int width, int height) noexcept;

    /** The circle of one LED; column 0 is the left channel. */
    juce::Rectangle<float> ledBounds (int column, int rowFromTop) const noexcept;

    float ledSize = 0.0f;
    float gap = 0.0f;
    float top = 0.0f;
    float leftX = 0.0f;
    float rightX = 0.0f;
};

inline constexpr ConstantColour unlitLedColour { 0xE64C4C4C };

/** Paints both columns: every LED in the unlit colour, then its lit colour at
    its brightness on top. litFromBottom puts LED 1 in the bottom row. */
void paintLedColumns (juce::Graphics& g, const LedLayout& layout,
                      const LedBrightness& left, const LedBrightness& right,
                      const std::array<juce::Colour, ledCount>& litColours, bool litFromBottom);
