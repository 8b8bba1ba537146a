/*
 * Fits a preset name into a pixel width with any width measure: shortenNameWithEllipsis
 * binary-searches the longest prefix that still fits with "...", and makePresetDisplayText pads
 * the name with spaces, shortening it only when the padded whole is too wide.
 */
#include "ui/widgets/PresetDisplayText.h"

#include <cmath>

namespace
{
const juce::String ellipsis ("...");
}

TextWidthMeasure makeFontWidthMeasure (const juce::Font& font)
{
    return [font] (const juce::String& text)
    {
        return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
    };
}

juce::String shortenNameWithEllipsis (const juce::String& name, int maxWidth, const TextWidthMeasure& widthOf)
{
    if (name.isEmpty() || maxWidth <= 0)
        return {};

    if (widthOf (name) <= maxWidth)
        return name;

    if (widthOf (ellipsis) >= maxWidth)
        return ellipsis;

    const auto candidate = [&name] (int length) { return name.substring (0, length).trimEnd() + ellipsis; };

    // Invariant: a prefix of length low fits, one of length high + 1 does not.
    int low = 0;
    int high = name.length();

    while (low < high)
    {
        // mid rounds up so that when high is low + 1 it tests high and the range always narrows;
        // low 0, high 9 tests 5.
        const int mid = low + (high - low + 1) / 2;

        if (widthOf (candidate (mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }

    return candidate (low);
}

juce::String makePresetDisplayText (const juce::String& name, int availableWidth, const TextWidthMeasure& widthOf)
{
    const juce::String space (" ");
    const auto padded = space + name + space;

    if (widthOf (padded) <= juce::jmax (0, availableWidth))
        return padded;

    // Both padding spaces are measured and taken off the room first; a width below them leaves 0,
    // which puts an empty name between the spaces.
    const int roomForName = juce::jmax (0, availableWidth - 2 * widthOf (space));
    return space + shortenNameWithEllipsis (name, roomForName, widthOf) + space;
}
