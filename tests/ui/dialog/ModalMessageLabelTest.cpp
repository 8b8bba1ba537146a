/*
 * Tests how dialog message text is wrapped, measured and shown. wrapTextToWidth breaks text into
 * lines no wider than a given width, and measureTextWidth rounds a width up to whole pixels.
 * ModalMessageLabel uses the same wrapping to report its height, centre short text, and scroll
 * long text with a side bar and the mouse wheel. Each test builds its fonts under a
 * ScopedGlobalLookAndFeel. The label tests share a fixture that sets a 16-point font and white
 * text, so painted ink shows up over a clear image.
 */
#include "ui/dialog/DialogText.h"
#include "ui/dialog/ModalMessageLabel.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include <gtest/gtest.h>

using Tovrin::ui::ModalMessageLabel;
using Tovrin::ui::wrapTextToWidth;

namespace
{
// Twelve copies joined with no spaces make one 240-character word, far wider than any width used
// here, so wrapping must split it between characters.
const juce::String longWord = juce::String::repeatedString ("Supercalifragilistic", 12);

// Measures each line of already-wrapped text in the given font and keeps the largest, giving 0 for
// empty text; the tests use it to prove that no line overflows the wrap width.
float widestLine (const juce::String& wrapped, const juce::Font& font)
{
    float widest = 0.0f;

    for (const auto& line : juce::StringArray::fromLines (wrapped))
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    return widest;
}

// Builds a minimal event at the component's origin, with the component as both event target and
// originator; that is enough for mouseWheelMove, which the tests call directly.
juce::MouseEvent wheelEventOver (juce::Component& c)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, juce::Time(), {}, juce::Time(), 1, false };
}

struct LabelFixture : ::testing::Test
{
    // Declared before the label, so it is built first and destroyed last, and it outlives
    // everything the label draws with.
    ScopedGlobalLookAndFeel lookAndFeel;
    ModalMessageLabel label;

    LabelFixture()
    {
        // The height and wrapping numbers in the tests below all assume this 16-point font.
        label.setFont (getMontserratFont (16.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
    }
};
} // namespace

TEST (WrapTextToWidth, BreaksBetweenWordsAndSplitsOnlyWordsWiderThanALine)
{
    const ScopedGlobalLookAndFeel lookAndFeel;
    const auto font = getMontserratFont (16.0f);
    // The wrap width is exactly the width of "alpha beta", so those two words fit on one line and
    // any third word must move down.
    const auto width = font.getStringWidthFloat ("alpha beta");

    // Blanks at a break vanish instead of starting the next line, line feeds and empty lines pass
    // through, and a CR LF pair becomes a single line feed.
    const struct { const char* name; juce::String text; juce::String expected; } cases[] = {
        { "fits",                      "alpha beta",            "alpha beta" },
        { "breaks between words",      "alpha beta gamma",      "alpha beta\ngamma" },
        { "blanks at a break dropped", "alpha beta    gamma",   "alpha beta\ngamma" },
        { "line feeds kept",           "alpha\nbeta",           "alpha\nbeta" },
        { "empty lines kept",          "alpha\n\nbeta",         "alpha\n\nbeta" },
        { "carriage returns",          "alpha\r\nbeta",         "alpha\nbeta" },
        { "empty",                     "",                      "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (wrapTextToWidth (c.text, font, width), c.expected);
    }
}

TEST (WrapTextToWidth, ALongWordBreaksBetweenCharactersIntoLinesThatFit)
{
    const ScopedGlobalLookAndFeel lookAndFeel;
    const auto font = getMontserratFont (16.0f);
    // At 200 pixels the 240-character word must run over many lines.
    const auto width = 200.0f;

    const auto wrapped = wrapTextToWidth ("Delete " + longWord + " now?", font, width);
    const auto lines = juce::StringArray::fromLines (wrapped);

    ASSERT_GT (lines.size(), 5);
    EXPECT_EQ (lines[0], "Delete");   // the long word starts a line of its own
    EXPECT_LE (widestLine (wrapped, font), width);
    // Removing only the inserted line feeds must give back the text without the blank after
    // "Delete", which was dropped at the break; " now?" keeps its blank, so it shares a line with
    // the word's tail.
    EXPECT_EQ (wrapped.removeCharacters ("\n"), "Delete" + longWord + " now?");

    // Every line of the word but its last is full: one more character would not fit.
    for (int i = 1; i + 2 < lines.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Line i plus the first character of line i + 1 must overflow; the loop stops early
        // because the final line holds the word's tail and " now?", which need not be full.
        EXPECT_GT (font.getStringWidthFloat (lines[i] + lines[i + 1].substring (0, 1)), width);
    }

    // A line too narrow for a single character still moves on, one per line.
    EXPECT_EQ (wrapTextToWidth ("WM", font, 1.0f), "W\nM");
}

TEST (MeasureTextWidth, RoundsUpToTheNextWholePixel)
{
    const ScopedGlobalLookAndFeel lookAndFeel;
    const auto font = getMontserratBoldFont (16.0f);
    const auto exact = font.getStringWidthFloat ("Tovrin  |");
    // The float width rounded up, so for instance 57.2 becomes 58; empty text measures 0.
    EXPECT_EQ (TovDialog::measureTextWidth ("Tovrin  |", font), static_cast<int> (std::ceil (exact)));
    EXPECT_EQ (TovDialog::measureTextWidth ({}, font), 0);
}

TEST_F (LabelFixture, IsNotEditableAndTakesNoFocus)
{
    EXPECT_FALSE (label.isEditable());
    EXPECT_FALSE (label.getWantsKeyboardFocus());
    // A minimum horizontal scale of 1 means the label never squeezes text sideways to fit.
    EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
}

TEST_F (LabelFixture, HeightForWidthGrowsWithTheLinesOfTheWrappedText)
{
    label.setText ("Enter a name for the new preset", juce::dontSendNotification);
    // One line of this text at 452 pixels is expected to be 20 to 26 pixels high.
    const auto oneLine = label.getHeightForWidth (452);
    EXPECT_GE (oneLine, 20);
    EXPECT_LE (oneLine, 26);

    label.setText (longWord, juce::dontSendNotification);
    // The label wraps into its width less a 14-pixel gutter, so 438 pixels here.
    const auto lineCount = juce::StringArray::fromLines (wrapTextToWidth (longWord, label.getFont(), 452.0f - 14.0f)).size();
    ASSERT_GT (lineCount, 3);
    // Height is expected to be line height times line count plus 4 pixels of padding: with oneLine
    // at 24, five lines give 20 × 5 + 4 = 104, give or take one pixel per line for rounding.
    EXPECT_NEAR (label.getHeightForWidth (452), (oneLine - 4) * lineCount + 4, lineCount);
}

TEST_F (LabelFixture, ShortTextIsCentredWithoutAScrollBar)
{
    label.setText ("Factory presets cannot be deleted.", juce::dontSendNotification);
    label.setSize (452, 68);
    EXPECT_FALSE (label.getScrollBar().isVisible());

    // Starts fully transparent, so any pixel with alpha over 64 after painting is text ink.
    juce::Image image (juce::Image::ARGB, 452, 68, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        label.paint (g);
    }

    // Ink is centred both ways (within the text area left of the scroll-bar gutter).
    int top = 68, bottom = -1, left = 452, right = -1;
    for (int y = 0; y < 68; ++y)
        for (int x = 0; x < 452; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
                left = juce::jmin (left, x); right = juce::jmax (right, x);
            }

    ASSERT_GE (bottom, 0);
    // The middle of the ink's rows must be within 3 pixels of 34, half of the 68-pixel height.
    EXPECT_NEAR ((top + bottom) / 2.0, 34.0, 3.0);
    // The horizontal middle must be near 219, half of the 438-pixel text area rather than of the
    // full 452.
    EXPECT_NEAR ((left + right) / 2.0, (452 - 14) / 2.0, 2.0);
}

TEST_F (LabelFixture, ALongSingleWordWrapsAndScrollsByWheelAndBackToTheTopOnNewText)
{
    // Four long words joined make 960 characters, which need well over 200 pixels, so a 120-pixel
    // label has to scroll.
    label.setText (juce::String::repeatedString (longWord, 4), juce::dontSendNotification);
    ASSERT_GT (label.getHeightForWidth (452), 200);
    label.setSize (452, 120);

    const auto& bar = label.getScrollBar();
    ASSERT_TRUE (bar.isVisible());
    // The bar is 10 pixels wide against the right edge, inside the 14-pixel gutter.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (442, 0, 10, 120));
    // The scroll range is the text height plus the same 4 pixels of padding, and one screenful is
    // the label's 120-pixel height.
    EXPECT_DOUBLE_EQ (bar.getMaximumRangeLimit(), static_cast<double> (label.getTextHeight()) + 4.0);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeSize(), 120.0);

    // Nothing overflows to the right: every line fits the text area.
    const auto lines = wrapTextToWidth (label.getText(), label.getFont(), 452.0f - 14.0f);
    EXPECT_LE (widestLine (lines, label.getFont()), 438.0f);

    const auto event = wheelEventOver (label);
    juce::MouseWheelDetails notch {};
    notch.deltaY = -0.25f;   // a quarter notch downwards
    label.mouseWheelMove (event, notch);
    // A quarter notch down is expected to move the view exactly 35 pixels.
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 35.0);

    juce::MouseWheelDetails smooth {};
    smooth.deltaY = -0.05f;
    smooth.isSmooth = true;
    label.mouseWheelMove (event, smooth);
    // A smooth delta is scaled by 512, so 0.05 adds 25.6 pixels on top of the 35.
    EXPECT_NEAR (bar.getCurrentRangeStart(), 35.0 + 0.05 * 512.0, 1.0e-3);

    // Far past the end: clamped to the last screenful.
    notch.deltaY = -100.0f;
    label.mouseWheelMove (event, notch);
    // The start clamps at the range limit minus one 120-pixel screenful, so the last screen shows
    // the end of the text.
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), bar.getMaximumRangeLimit() - 120.0);

    label.setText (longWord + " again", juce::dontSendNotification);
    // New text sends the view back to the top.
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);
}

TEST_F (LabelFixture, TheWheelDoesNothingWhileTheTextFits)
{
    label.setText ("Short.", juce::dontSendNotification);
    label.setSize (452, 68);
    const auto event = wheelEventOver (label);
    juce::MouseWheelDetails notch {};
    notch.deltaY = -1.0f;
    label.mouseWheelMove (event, notch);
    // Short text needs no scrolling, so a full notch leaves the start at 0.
    EXPECT_DOUBLE_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0);
}
