#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/widgets/PresetDisplayText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Ten pixels a character: widths are easy to reason about in the tables.
int tenPerCharacter (const juce::String& text)
{
    return 10 * text.length();
}
} // namespace

TEST (PresetDisplayText, EllipsisRule)
{
    const struct { const char* name; int maxWidth; const char* expected; } cases[] = {
        { "", 100, "" },                            // nothing to show
        { "Vocal", 0, "" },                         // no room at all
        { "Vocal", -5, "" },
        { "Vocal", 50, "Vocal" },                   // exactly fits: unchanged
        { "Vocal", 200, "Vocal" },
        { "Vocal Push", 30, "..." },                // "..." is not narrower than the room
        { "Vocal Push", 20, "..." },
        { "Vocal Push", 31, "..." },                // room for "..." but for no character
        { "Vocal Push", 40, "V..." },
        { "Vocal Push", 90, "Vocal..." },           // the space before the cut is trimmed
        { "Vocal Push", 99, "Vocal..." },
        { "Vocal   Push", 100, "Vocal..." },        // a run of spaces is trimmed as a whole
        { "Vocal Push", 100, "Vocal Push" },
        { "Drums Bus Glue", 110, "Drums Bu..." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " in " + juce::String (c.maxWidth));
        EXPECT_EQ (shortenNameWithEllipsis (c.name, c.maxWidth, tenPerCharacter), juce::String (c.expected));
    }
}

TEST (PresetDisplayText, PaddedNameKeepsOneSpaceOnEachSide)
{
    const struct { const char* name; int width; const char* expected; } cases[] = {
        { "Default", 90, " Default " },             // fits with its padding
        { "Default", 89, " Def... " },              // 89 - 20 leaves 69 for the name
        { "Vocal Push", 60, " V... " },
        { "Vocal Push", 20, "  " },                 // no room left for the name
        { "Vocal Push", 0, "  " },
        { "", 100, "  " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " in " + juce::String (c.width));
        EXPECT_EQ (makePresetDisplayText (c.name, c.width, tenPerCharacter), juce::String (c.expected));
    }
}

TEST (PresetDisplayText, RealFontResultAlwaysFits)
{
    const auto font = getMontserratFont (17.0f);
    const auto widthOf = makeFontWidthMeasure (font);
    const juce::String name ("A Rather Long Factory Preset Name For Mastering");

    for (int width = 0; width <= 420; width += 7)
    {
        SCOPED_TRACE (width);
        const auto text = makePresetDisplayText (name, width, widthOf);
        EXPECT_TRUE (text.startsWith (" ") && text.endsWith (" "));

        if (text.trim().isNotEmpty() && text.trim() != "...")
        {
            EXPECT_LE (widthOf (text), width);
        }

        if (text.trim() != name)
        {
            EXPECT_TRUE (text.trim().isEmpty() || text.trim().endsWith ("..."));
        }
    }

    EXPECT_EQ (widthOf ("a"), static_cast<int> (std::ceil (font.getStringWidthFloat ("a"))));
}
