#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Width of a text on one line in whole pixels, rounded up. */
using TextWidthMeasure = std::function<int (const juce::String&)>;

/** Measures with a font, rounding up, so a text that is reported to fit
    never loses its last glyph to sub-pixel widths. */
TextWidthMeasure makeFontWidthMeasure (const juce::Font& font);

/** Shortens a preset name to at most maxWidth pixels: the longest prefix,
    trimmed at its end, followed by "...". An empty name or no room gives an
    empty text, a name that fits is kept, and when not even "..." is narrower
    than the room the result is "...". */
juce::String shortenNameWithEllipsis (const juce::String& name, int maxWidth, const TextWidthMeasure& widthOf);

/** The text of the preset display: the name with one space on each side,
    shortened inside the spaces when the whole does not fit availableWidth. */
juce::String makePresetDisplayText (const juce::String& name, int availableWidth, const TextWidthMeasure& widthOf);
