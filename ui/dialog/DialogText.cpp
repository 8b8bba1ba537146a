/*
 * Measures and wraps text for dialog messages. tokenise splits the text into words, blank runs and
 * line feeds. wrapTextToWidth walks those tokens and holds each blank run pending until the next
 * word shows whether it stays on the line. Words too wide for a line are split with the binary
 * search in charactersThatFit. All widths are summed per token with the font's own string measure.
 */
#include "ui/dialog/DialogText.h"

#include <cmath>

namespace TovDialog
{
int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    // Rounded up, so the result never falls short of the measured width.
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace TovDialog

namespace Tovrin::ui
{
namespace
{
struct Token
{
    juce::String text;
    bool isBlank = false;
    bool isLineFeed = false;
};

// Words, runs of blanks and single line feeds, as the framework's layout splits them.
juce::Array<Token> tokenise (const juce::String& text)
{
    juce::Array<Token> tokens;
    // CR LF and a lone CR both become LF, so each line break yields exactly one line-feed token.
    auto normalised = text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n');

    for (auto p = normalised.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;

        if (c == '\n')
        {
            tokens.add ({ "\n", false, true });
            ++p;
            continue;
        }

        const auto blank = juce::CharacterFunctions::isWhitespace (c);
        const auto start = p;

        // Scans a run of characters that are all blank or all non-blank, stopping at a line feed
        // so that it becomes its own token. Example: "ab  c" gives "ab", "  " and "c".
        while (! p.isEmpty() && *p != '\n' && juce::CharacterFunctions::isWhitespace (*p) == blank)
            ++p;

        tokens.add ({ juce::String (start, p), blank, false });
    }

    return tokens;
}

// Longest start of a word that fits, at least one character so that the
// wrapping always moves on.
int charactersThatFit (const juce::String& word, const juce::Font& font, float maxWidth)
{
    // Binary search over prefix lengths. low starts at 1, so even a first character wider than
    // maxWidth is returned.
    int low = 1;
    int high = word.length();

    while (low < high)
    {
        // Rounding mid up stops low = mid from looping forever when high is low + 1.
        const auto mid = (low + high + 1) / 2;

        if (font.getStringWidthFloat (word.substring (0, mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }

    return low;
}
} // namespace

juce::String wrapTextToWidth (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::StringArray lines;
    juce::String line;
    juce::String pendingBlanks;
    float lineWidth = 0.0f;
    float pendingWidth = 0.0f;
    bool lineHasWord = false;

    // breakLine also discards any pending blanks, which is how blanks at a wrap are dropped.
    const auto breakLine = [&]
    {
        lines.add (line);
        line.clear();
        pendingBlanks.clear();
        lineWidth = 0.0f;
        pendingWidth = 0.0f;
        lineHasWord = false;
    };

    for (const auto& token : tokenise (text))
    {
        if (token.isLineFeed)
        {
            // Blanks before a line feed stay on their line, unlike blanks at a wrap.
            line += pendingBlanks;
            breakLine();
            continue;
        }

        if (token.isBlank)
        {
            pendingBlanks += token.text;
            pendingWidth += font.getStringWidthFloat (token.text);
            continue;
        }

        auto word = token.text;
        auto wordWidth = font.getStringWidthFloat (word);

        // A word only moves to a new line if the current line already holds a word; the test
        // counts the pending blanks that would sit before it.
        if (lineHasWord && lineWidth + pendingWidth + wordWidth > maxWidth)
            breakLine();

        line += pendingBlanks;
        lineWidth += pendingWidth;
        pendingBlanks.clear();
        pendingWidth = 0.0f;

        // A word wider than a whole line is split between characters.
        while (! lineHasWord && lineWidth + wordWidth > maxWidth && word.length() > 1)
        {
            // Reached only on a line with no word yet. Each pass fills the line with the longest
            // prefix that fits, breaks the line and keeps the remainder; lineWidth can be non-zero
            // here from leading blanks. Example: with room for 4 characters, "abcdefghij" becomes
            // "abcd", "efgh" and "ij".
            const auto n = charactersThatFit (word, font, juce::jmax (0.0f, maxWidth - lineWidth));
            line += word.substring (0, n);
            lineHasWord = true;
            breakLine();
            word = word.substring (n);
            wordWidth = font.getStringWidthFloat (word);
        }

        line += word;
        lineWidth += wordWidth;
        lineHasWord = true;
    }

    // Trailing blanks stay on the last line, and an empty text still yields one empty line.
    line += pendingBlanks;
    lines.add (line);
    return lines.joinIntoString ("\n");
}
} // namespace Tovrin::ui
