/*
 * Tests the panel painter by drawing into transparent software images and reading back single
 * pixels. Most tests start from a style whose colours are all made fully transparent and switch
 * one layer back on, so each check sees that layer alone. Other tests use the default style to
 * check the combined result, and one checks that the caller's graphics state survives the call.
 * The last test paints the default and a tinted style over background art and writes the results
 * as snapshot images.
 */
#include "support/Snapshots.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/panels/SoftPanel.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
// Pixel columns 20..219 and rows 20..179 lie inside the panel. In the 240x220 images this leaves
// 20 px free on the left, top and right, and 40 px below, so offset shadows have room to show if
// they spill.
const juce::Rectangle<float> panelBounds { 20.0f, 20.0f, 200.0f, 160.0f };

// A style that draws nothing, to switch single layers on.
PanelStyle makeInvisibleStyle()
{
    // Starting from the default keeps the non-colour fields (radius, blur, offsets) as they are.
    // Only the alpha of the seven listed colours is zeroed; their RGB values stay.
    PanelStyle style = makeDefaultPanelStyle();
    for (auto* colour : { &style.shadow1Colour, &style.shadow2Colour, &style.fillTop, &style.fillBottom,
                          &style.border, &style.highlight, &style.shade })
        *colour = colour->withAlpha ((juce::uint8) 0);
    return style;
}

// The image is cleared to transparent, so any alpha above zero was painted by drawPanel.
juce::Image paintPanel (const PanelStyle& style, juce::Rectangle<float> bounds = panelBounds)
{
    juce::Image image (juce::Image::ARGB, 240, 220, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawPanel (g, bounds, style);
    return image;
}

juce::Image backgroundArt (int width, int height)
{
    // ImageCache returns the embedded PNG decoded from BinaryData.
    auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The art is drawn at twice the editor's size; a crop of its centre at 100 %.
    g.drawImage (art, 0, 0, width, height, art.getWidth() / 2 - width, art.getHeight() / 2 - height, width * 2, height * 2);
    return image;
}
} // namespace

TEST (SoftPanel, FillIsAVerticalGradientFromTopToBottom)
{
    auto style = makeInvisibleStyle();
    style.fillTop = juce::Colours::red;
    style.fillBottom = juce::Colours::blue;
    const auto image = paintPanel (style);

    // Rows 21 and 178 lie just inside the top and bottom edges. Row 100 is the vertical middle (20
    // + 160 / 2), so the gradient there should be about half red and half blue.
    const auto top = image.getPixelAt (120, 21);
    const auto middle = image.getPixelAt (120, 100);
    const auto bottom = image.getPixelAt (120, 178);

    EXPECT_GT (top.getRed(), 245);
    EXPECT_LT (top.getBlue(), 10);
    EXPECT_NEAR (middle.getRed(), 128, 3);
    EXPECT_NEAR (middle.getBlue(), 128, 3);
    EXPECT_GT (bottom.getBlue(), 245);
    // Full alpha in the middle shows that the fill is opaque and not blended with the transparent
    // background.
    EXPECT_EQ (middle.getAlpha(), 255);
}

TEST (SoftPanel, BorderIsStrokedOnTheOutlineAndNotInside)
{
    auto style = makeInvisibleStyle();
    style.border = juce::Colours::white;
    const auto image = paintPanel (style);

    // Column 219 is the last inside column (20 + 200 - 1), and row 179 is the last inside row (20
    // + 160 - 1).
    EXPECT_GT (image.getPixelAt (20, 100).getAlpha(), 200);    // left edge
    EXPECT_GT (image.getPixelAt (219, 100).getAlpha(), 200);   // right edge
    EXPECT_GT (image.getPixelAt (120, 179).getAlpha(), 200);   // bottom edge
    // Four pixels in from the edge nothing is drawn, so the border is a stroke and not a filled
    // shape.
    EXPECT_EQ (image.getPixelAt (24, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (120, 100).getAlpha(), 0);
}

TEST (SoftPanel, ShadowDarkensFromWithinAndNothingSpillsOutside)
{
    auto style = makeInvisibleStyle();
    style.shadow1Colour = juce::Colours::black;
    style.shadow1Blur = 2;
    style.shadow1YOffset = 16.0f;   // the shadow shape reaches 16 px below the panel
    const auto image = paintPanel (style);

    // The centre is fully opaque black, so the shadow is drawn inside the panel's own area.
    EXPECT_EQ (image.getPixelAt (120, 100).getARGB(), 0xFF000000u);
    // With the shadow shape shifted 16 px down it starts at row 36, so row 25 lies above it.
    EXPECT_EQ (image.getPixelAt (120, 25).getAlpha(), 0);    // above the shifted shape
    // Row 186 is inside the shifted shape (which reaches row 196) but below the panel's bottom at
    // 180. Transparency here shows the shadow is clipped to the panel outline.
    EXPECT_EQ (image.getPixelAt (120, 186).getAlpha(), 0);   // below the panel, inside the shape
    EXPECT_EQ (image.getPixelAt (21, 176).getAlpha(), 0);    // in the rounded corner's cut
}

TEST (SoftPanel, ShadowColourSetsOnlyTheStrength)
{
    juce::Image image (juce::Image::ARGB, 120, 120, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::white);
    {
        juce::Graphics g (image);
        // A red colour with alpha 0x80 is drawn over opaque white. The expected grey comes from
        // the alpha alone: 255 × (1 − 128 / 255) ≈ 127 = 0x7F on every channel.
        drawPanelShadow (g, { 20.0f, 20.0f, 80.0f, 80.0f }, 0.0f, juce::Colours::red.withAlpha ((juce::uint8) 0x80), 2, 0.0f, 0.0f);
    }

    const auto centre = image.getPixelAt (60, 60);
    EXPECT_EQ (centre.getRed(), centre.getGreen());   // grey, not red
    EXPECT_NEAR (centre.getRed(), 0x7F, 1);
    // Pixel (5, 5) lies outside the 20..100 square, so it must still be untouched white.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xFFFFFFFFu);
}

TEST (SoftPanel, HighlightAndShadeBandsKeepToTheirShareOfTheHeight)
{
    // Highlight: 46 % of the height from the top, fading down; shade: 52 % from the bottom, fading up.
    for (const auto height : { 200.0f, 100.0f })
    {
        SCOPED_TRACE (height);
        const juce::Rectangle<float> bounds { 20.0f, 10.0f, 200.0f, height };
        // For height 200 at y 10: highlightEnd = (int) (10 + 1.5 + 92) = 103 and shadeStart =
        // (int) (10 + 1.5 + 197 − 104) = 104. For height 100 they are 57 and 56.
        const auto highlightEnd = (int) (bounds.getY() + 1.5f + 0.46f * height);
        const auto shadeStart = (int) (bounds.getY() + 1.5f + (height - 3.0f) - 0.52f * height);

        auto highlightOnly = makeInvisibleStyle();
        highlightOnly.highlight = juce::Colours::white;
        const auto highlight = paintPanel (highlightOnly, bounds);
        // Row 12 is two rows below the top edge at 10, where the highlight should be near full
        // strength.
        EXPECT_GT (highlight.getPixelAt (120, 12).getAlpha(), 240);
        EXPECT_GT (highlight.getPixelAt (120, highlightEnd - 4).getAlpha(), 0);
        // The band still has some alpha 4 rows before its computed end and none 1 row after it,
        // which bounds where it stops.
        EXPECT_EQ (highlight.getPixelAt (120, highlightEnd + 1).getAlpha(), 0);

        auto shadeOnly = makeInvisibleStyle();
        shadeOnly.shade = juce::Colours::black;
        const auto shade = paintPanel (shadeOnly, bounds);
        // The bottom row checked is bottom − 3, which is row 207 for height 200.
        EXPECT_GT (shade.getPixelAt (120, (int) bounds.getBottom() - 3).getAlpha(), 235);
        EXPECT_GT (shade.getPixelAt (120, shadeStart + 4).getAlpha(), 0);
        // The shade must be fully transparent one row above its computed start.
        EXPECT_EQ (shade.getPixelAt (120, shadeStart - 1).getAlpha(), 0);
    }
}

TEST (SoftPanel, DefaultPanelPaintsOnlyInsideItsRoundedOutline)
{
    const auto image = paintPanel (makeDefaultPanelStyle());

    // The first four points sit in the rounded corner cuts. The rest lie 10 to 15 px outside each
    // side, which covers the default shadow as well.
    const juce::Point<int> outside[] = { { 20, 20 }, { 219, 20 }, { 21, 178 }, { 218, 179 },   // corner cuts
                                         { 10, 100 }, { 230, 100 }, { 120, 10 }, { 120, 195 } };
    for (const auto p : outside)
    {
        SCOPED_TRACE (p.toString());
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0);
    }

    // Dark glass inside, a lighter border at the edge, the highlight at the top.
    const auto centre = image.getPixelAt (120, 100);
    EXPECT_GT (centre.getAlpha(), 200);
    EXPECT_LT (centre.getBrightness(), 0.12f);
    // The border pixel at column 20 must be clearly brighter than the dark centre.
    EXPECT_GT (image.getPixelAt (20, 100).getBrightness(), centre.getBrightness() + 0.1f);
    // Row 24 near the top must be brighter than row 160 near the bottom, which shows the
    // highlight.
    EXPECT_GT (image.getPixelAt (120, 24).getBrightness(), image.getPixelAt (120, 160).getBrightness());
}

TEST (SoftPanel, TinyPanelsStillGetShadowFillAndBorder)
{
    for (const auto size : { 1.0f, 2.0f, 0.0f })
    {
        SCOPED_TRACE (size);
        auto style = makeDefaultPanelStyle();
        // A zero corner radius keeps the rounding from swallowing a panel only 1 or 2 px wide.
        style.cornerRadius = 0.0f;
        const auto image = paintPanel (style, { 50.0f, 50.0f, size, size });
        EXPECT_EQ (image.getPixelAt (40, 40).getAlpha(), 0);

        // A zero-sized panel is only checked to paint nothing outside itself. It has no inside
        // pixel to test.
        if (size > 0.0f)
        {
            EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), 0);
        }
    }
}

TEST (SoftPanel, CallerGraphicsStateIsLeftUnchanged)
{
    juce::Image image (juce::Image::ARGB, 240, 220, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::green);

    drawPanel (g, panelBounds, makeDefaultPanelStyle());

    // A clip that covers the whole image again shows drawPanel restored any clipping it set.
    EXPECT_EQ (g.getClipBounds(), image.getBounds());
    g.fillRect (0, 0, 4, 4);
    // fillRect paints with the current colour, so green here shows drawPanel left the caller's
    // colour in place.
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), juce::Colours::green.getARGB());
}

TEST (SoftPanel, GallerySnapshots)
{
    const struct { const char* name; PanelStyle style; } panels[] = {
        { "panels/panel-default", makeDefaultPanelStyle() },
        { "panels/panel-tinted", [] { auto s = makeTintedPanelStyle (UiPalette::idleGrey); s.cornerRadius = 12.0f; return s; }() },
    };

    for (const auto& panel : panels)
    {
        auto image = backgroundArt (420, 300);
        {
            juce::Graphics g (image);
            drawPanel (g, { 50.0f, 40.0f, 320.0f, 210.0f }, panel.style);
        }
        // writeSnapshot reports whether the image was written.
        EXPECT_TRUE (kiro::test::writeSnapshot (image, panel.name));
    }
}
