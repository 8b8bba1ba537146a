#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TovDialog
{
/** Width of the text set on one line in the font, up to the next whole pixel. */
int measureTextWidth (const juce::String& text, const juce::Font& font);
} // namespace TovDialog

namespace Tovrin::ui
{
/** Breaks text into lines no wider than maxWidth by inserting line feeds:
    between words where possible, and between the characters of a word that
    is wider than a line on its own. Line feeds in the text are kept; the
    blanks at a break are dropped. The framework's text layout on Linux only
    breaks between words, so messages are wrapped here before they are laid
    out. Widths are summed word by word as the layout does, so it never
    breaks a wrapped line again. */
juce::String wrapTextToWidth (const juce::String& text, const juce::Font& font, float maxWidth);
} // namespace Tovrin::ui
