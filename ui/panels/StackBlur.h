#pragma once

#include <juce_graphics/juce_graphics.h>

/** Stack Blur radii run from 2 to 254: the 8-bit multiplier and shift tables
    stop there, and the sums of the largest radius still fit in 32 bits. */
constexpr int stackBlurMinRadius = 2;
constexpr int stackBlurMaxRadius = 254;

/** Multiplier and shift that stand in for a division by the triangle's
    weight sum (radius + 1)²: (sum * multiplier) >> shift. */
juce::uint32 stackBlurMultiplier (int radius) noexcept;
int stackBlurShift (int radius) noexcept;

/** Blurs an image in place with the Stack Blur algorithm: a horizontal pass
    over every row, then a vertical pass over every column, each output the
    triangle-weighted sum of the pixels within the radius (edge pixels repeat
    beyond the border). Every channel of the pixel format is blurred, so
    premultiplied colour stays within its alpha. The radius is clamped to
    2..254. Needs an image whose pixels live in memory (a software image). */
void applyStackBlur (juce::Image& image, int radius);
