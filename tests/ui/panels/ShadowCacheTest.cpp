/*
 * Tests the panel shadow cache. makeShadowCacheKey turns a request into a key, makeShadowImage
 * renders a blurred rounded shape into a software ARGB image with a margin for the blur, and
 * getCachedShadowImage, ShadowImageCache and drawPanelShadow reuse those images by key. Key
 * building decides what is shared: sizes are clamped, the radius is kept in hundredths, small
 * blurs are raised to 2 and the full colour is kept. A least-recently-used limit bounds the cache,
 * 32 entries for the process-wide one from getShadowCache.
 */
#include "ui/lookandfeel/ConstantColour.h"
#include "ui/panels/ShadowCache.h"
#include "ui/panels/SoftPanel.h"

#include <gtest/gtest.h>

namespace
{
constexpr ConstantColour shadowBlack { 0x7A000000 };

// Two handles share one image exactly when their pixel-data pointers match; the validity check
// keeps two null images from counting as the same.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && a.getPixelData() == b.getPixelData();
}
} // namespace

TEST (ShadowCache, KeyClampsSizeKeepsRadiusInHundredthsAndRaisesSmallBlurs)
{
    // Sizes below 1 become 1, the radius is rounded to hundredths (12.004 -> 1200, 12.006 -> 1201)
    // and any blur under 2 becomes 2, while the colour's ARGB goes in unchanged.
    const struct
    {
        const char* name;
        int width, height; float radius; int blur;
        ShadowCacheKey expected;
    } cases[] = {
        { "plain",              200, 120, 18.0f,    52, { 200, 120, 1800, 52, 0x7A000000 } },
        { "empty size",           0,  -4, 12.0f,    32, {   1,   1, 1200, 32, 0x7A000000 } },
        { "radius rounds",       10,  10, 12.004f,   3, {  10,  10, 1200,  3, 0x7A000000 } },
        { "radius rounds up",    10,  10, 12.006f,   3, {  10,  10, 1201,  3, 0x7A000000 } },
        { "blur 0",              10,  10, 0.0f,      0, {  10,  10,    0,  2, 0x7A000000 } },
        { "blur 1",              10,  10, 0.0f,      1, {  10,  10,    0,  2, 0x7A000000 } },
        { "negative blur",       10,  10, 0.0f,     -7, {  10,  10,    0,  2, 0x7A000000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto key = makeShadowCacheKey (c.width, c.height, c.radius, shadowBlack, c.blur);
        EXPECT_EQ (key.width, c.expected.width);
        EXPECT_EQ (key.height, c.expected.height);
        EXPECT_EQ (key.radiusHundredths, c.expected.radiusHundredths);
        EXPECT_EQ (key.blur, c.expected.blur);
        EXPECT_EQ (key.argb, c.expected.argb);
    }

    // The colour is part of the key, all of its 32 bits.
    EXPECT_FALSE (makeShadowCacheKey (10, 10, 0.0f, shadowBlack, 4) == makeShadowCacheKey (10, 10, 0.0f, juce::Colour (shadowBlack).withAlpha ((juce::uint8) 0x7B), 4));
}

TEST (ShadowCache, ShadowImageIsASoftwareImageWithTheBlurMargin)
{
    // The margin is 2 * blur + 6 on each side, without the raise to 2 that the key applies: blur 0
    // keeps margin 6, so 100 x 40 becomes 112 x 52, and a 0 x 1 request becomes 1 x 1 plus 20.
    const struct { int width, height, blur, expectedWidth, expectedHeight; } cases[] = {
        { 100, 40, 0, 112, 52 },   // margin at least 6
        { 100, 40, 2, 120, 60 },   // 2 * 2 + 6 = 10
        { 100, 40, 52, 320, 260 }, // 2 * 52 + 6 = 110
        { 0, 1, 2, 21, 21 },       // sizes below 2 become 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blur);
        const auto image = makeShadowImage (c.width, c.height, 8.0f, shadowBlack, c.blur);
        EXPECT_EQ (image.getWidth(), c.expectedWidth);
        EXPECT_EQ (image.getHeight(), c.expectedHeight);
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        EXPECT_NE (dynamic_cast<juce::SoftwareImageType*> (image.getPixelData()->createType().get()), nullptr);
    }
}

TEST (ShadowCache, ShadowImageHoldsTheColourInsideAndFadesOutsideTheShape)
{
    // With blur 0 the margin is 6, so (6, 6) is the shape's first pixel and (5, 6) is bare margin.
    const auto sharp = makeShadowImage (60, 40, 0.0f, shadowBlack, 0);
    EXPECT_EQ (sharp.getPixelAt (6, 6).getAlpha(), 0x7A);      // first pixel of the shape
    EXPECT_EQ (sharp.getPixelAt (5, 6).getAlpha(), 0);         // just outside: no blur
    // Only alpha matters to the drawing, but the colour goes in as given.
    EXPECT_EQ (makeShadowImage (60, 40, 0.0f, juce::Colours::red, 0).getPixelAt (30, 20).getARGB(), 0xFFFF0000u);

    // Blur 8 gives a margin of 2 * 8 + 6 = 22; the shape's left edge is at x 22, so the blur
    // spreads colour into x 21 and thins it at x 22.
    const auto blurred = makeShadowImage (60, 40, 0.0f, shadowBlack, 8);   // margin 22
    EXPECT_EQ (blurred.getPixelAt (22 + 30, 22 + 20).getAlpha(), 0x7A);   // centre, far from the edges
    EXPECT_GT (blurred.getPixelAt (21, 42).getAlpha(), 0);                // spread across the edge
    EXPECT_LT (blurred.getPixelAt (22, 42).getAlpha(), 0x7A);
    EXPECT_EQ (blurred.getPixelAt (0, 0).getAlpha(), 0);                  // margin corner stays clear
}

TEST (ShadowCache, EqualValuesShareOneImage)
{
    const auto first = getCachedShadowImage (301, 157, 12.0f, shadowBlack, 36);

    EXPECT_TRUE (sameImage (first, getCachedShadowImage (301, 157, 12.0f, shadowBlack, 36)));
    EXPECT_TRUE (sameImage (first, getCachedShadowImage (301, 157, 12.004f, shadowBlack, 36)));
    // 12.01 is 1201 hundredths and 158 is a new height, so each makes a second image.
    EXPECT_FALSE (sameImage (first, getCachedShadowImage (301, 157, 12.01f, shadowBlack, 36)));
    EXPECT_FALSE (sameImage (first, getCachedShadowImage (301, 158, 12.0f, shadowBlack, 36)));

    // Blurs of 0, 1 and 2 are one image, made and placed with blur 2.
    const auto blurTwo = getCachedShadowImage (41, 23, 4.0f, shadowBlack, 2);
    EXPECT_TRUE (sameImage (blurTwo, getCachedShadowImage (41, 23, 4.0f, shadowBlack, 0)));
    EXPECT_TRUE (sameImage (blurTwo, getCachedShadowImage (41, 23, 4.0f, shadowBlack, 1)));
    // The shared image is made with blur 2, so its margin is 2 * 2 + 6 = 10 on each side, not the
    // 6 that blur 0 would give.
    EXPECT_EQ (blurTwo.getWidth(), 41 + 2 * 10);
}

TEST (ShadowCache, KeepsTheMostRecentlyUsedEntriesUpToItsCapacity)
{
    ShadowImageCache cache (3);
    const auto key = [] (int width) { return makeShadowCacheKey (width, 10, 2.0f, shadowBlack, 2); };

    // Capacity 3: after these three calls the order from oldest is 10, 11, 12.
    const auto a = cache.get (10, 10, 2.0f, shadowBlack, 2);
    cache.get (11, 10, 2.0f, shadowBlack, 2);
    cache.get (12, 10, 2.0f, shadowBlack, 2);
    EXPECT_TRUE (sameImage (a, cache.get (10, 10, 2.0f, shadowBlack, 2)));   // 10 is now the newest

    cache.get (13, 10, 2.0f, shadowBlack, 2);                                 // evicts 11, the oldest
    EXPECT_EQ (cache.size(), 3u);
    EXPECT_TRUE (cache.contains (key (10)));
    EXPECT_FALSE (cache.contains (key (11)));
    EXPECT_TRUE (cache.contains (key (12)));
    EXPECT_TRUE (cache.contains (key (13)));

    // An evicted image stays valid for whoever still holds it; asking again makes a new one.
    EXPECT_TRUE (a.isValid());
    // The order is now 12, 10, 13, so bringing 11 back evicts 12.
    cache.get (11, 10, 2.0f, shadowBlack, 2);
    EXPECT_FALSE (cache.contains (key (12)));
}

TEST (ShadowCache, ProcessWideCacheStaysBoundedWhilePanelsOfManySizesAreDrawn)
{
    EXPECT_EQ (getShadowCache().getCapacity(), 32u);

    // A preset browser growing row by row.
    juce::Image canvas (juce::Image::ARGB, 400, 800, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);

    // Forty heights, one per row, exceed the 32 slots, so older entries are evicted as rows are
    // added.
    for (int rows = 1; rows <= 40; ++rows)
        drawPanelShadow (g, { 10.0f, 10.0f, 300.0f, 20.0f + 14.0f * (float) rows }, 12.0f, shadowBlack, 4, 2.0f, 2.0f);

    EXPECT_LE (getShadowCache().size(), 32u);
    // The cached size is 4 px larger than the rectangle on each axis, 300 wide becoming 304, and
    // the last row drawn must still be held.
    EXPECT_TRUE (getShadowCache().contains (makeShadowCacheKey (304, 20 + 14 * 40 + 4, 12.0f, shadowBlack, 4)));
}

TEST (ShadowCache, TransparentShadowDrawsNothingAndMakesNoEntry)
{
    juce::Image canvas (juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    const auto transparent = juce::Colours::black.withAlpha ((juce::uint8) 0);

    drawPanelShadow (g, { 10.0f, 10.0f, 77.0f, 33.0f }, 5.0f, transparent, 6, 0.0f, 0.0f);

    EXPECT_FALSE (getShadowCache().contains (makeShadowCacheKey (77, 33, 5.0f, transparent, 6)));
    EXPECT_EQ (canvas.getPixelAt (48, 26).getAlpha(), 0);
}
