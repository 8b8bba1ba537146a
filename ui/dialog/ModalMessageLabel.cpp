/*
 * Draws a Label's text itself, through a cached TextLayout built from pre-wrapped text. The text
 * is centred when it fits and scrolled by an owned scroll bar when it does not. resized rebuilds
 * the layout and the bar's range, and paint draws the cached layout offset by the bar. Text and
 * colour changes both go through resized, so the cache is rebuilt whenever either changes. The
 * scroll bar listener only repaints.
 */
#include "ui/dialog/ModalMessageLabel.h"

#include "ui/dialog/DialogText.h"

#include <cmath>

namespace Tovrin::ui
{
namespace
{
// A practically unbounded height, so the layout keeps every line; the real height is read back
// from the layout afterwards.
constexpr float maxLayoutHeight = 1.0e7f;
// Pixels scrolled per unit of deltaY, chosen by whether the wheel reports smooth motion.
constexpr double smoothWheelStep = 512.0;
constexpr double notchedWheelStep = 140.0;
} // namespace

ModalMessageLabel::ModalMessageLabel()
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);   // auto-hide then shows it only when the text overflows
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::layOut (int width) const
{
    // Lays out in the width minus the gutter, but at least 1 px, so the text stays clear of the
    // scroll bar. wrapTextToWidth inserts the line breaks before the layout is made.
    const auto layoutWidth = static_cast<float> (juce::jmax (1, width - scrollBarGutter));
    const auto textFont = getFont();

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byChar);
    text.append (wrapTextToWidth (getText(), textFont, layoutWidth), textFont, findColour (juce::Label::textColourId));

    juce::TextLayout result;
    result.createLayout (text, layoutWidth, maxLayoutHeight);
    return result;
}

int ModalMessageLabel::getHeightForWidth (int width) const
{
    // Four pixels of slack over the layout height, the same margin that resized adds to the scroll
    // range.
    return static_cast<int> (std::ceil (layOut (width).getHeight())) + 4;
}

void ModalMessageLabel::resized()
{
    layout = layOut (getWidth());
    textHeight = layout.getHeight();

    const auto height = getHeight();
    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, height);
    // The range is the larger of the text height + 4 and the label height, and the visible span is
    // the label height, so fitting text leaves nothing to scroll and auto-hide hides the bar.
    // Example: 500 px of text in a 300 px label gives the range 0..504 with a 300 px span, so 204
    // px of scrolling. Keeping the current start preserves the scroll position across relayouts.
    scrollBar.setRangeLimits (0.0, juce::jmax (static_cast<double> (textHeight) + 4.0, static_cast<double> (height)));
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), static_cast<double> (height));
    // Auto-hide shows the bar exactly when the text is taller than the label.
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.reduceClipRegion (0, 0, juce::jmax (0, width - scrollBarGutter), height);

    // Scrolled text moves up by the bar's start. Fitting text is centred: 60 px of text in a 100
    // px label starts at y 20.
    const auto y = scrollBar.isVisible() ? -static_cast<float> (scrollBar.getCurrentRangeStart())
                                         : juce::jmax (0.0f, (static_cast<float> (height) - textHeight) / 2.0f);

    layout.draw (g, { 0.0f, y, static_cast<float> (juce::jmax (1, width - scrollBarGutter)), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Never handed on: a wheel over a dialog must not move what lies under it.
    if (! scrollBar.isVisible())
        return;

    const auto step = wheel.isSmooth ? smoothWheelStep : notchedWheelStep;
    // A positive deltaY lowers the start and so moves the text down; the bar keeps the start
    // within its limits.
    scrollBar.setCurrentRangeStart (scrollBar.getCurrentRangeStart() - static_cast<double> (wheel.deltaY) * step);
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}

void ModalMessageLabel::textWasChanged()
{
    // New text starts scrolled to the top and is then laid out again.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRange().getLength());
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    // The colour is baked into the AttributedString, so a colour change needs a new layout.
    resized();
    repaint();
}
} // namespace Tovrin::ui
