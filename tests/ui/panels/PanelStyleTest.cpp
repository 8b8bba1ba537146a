/*
 * Checks every field of the two PanelStyle factories against fixed values: the default dark-glass
 * style and a style tinted from a base colour. expectStyle compares colours as whole 32-bit ARGB
 * words, so a one-step difference in any channel fails, while float fields use EXPECT_FLOAT_EQ.
 * Corner radius 18 and border width 1 are expected for both styles.
 */
#include "ui/lookandfeel/UiPalette.h"
#include "ui/panels/PanelStyle.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedStyle
{
    juce::uint32 shadow1; int blur1; float spread1; float yOffset1;
    juce::uint32 shadow2; int blur2; float spread2; float yOffset2;
    juce::uint32 fillTop, fillBottom, border, highlight, shade;
};

void expectStyle (const PanelStyle& style, const ExpectedStyle& e)
{
    EXPECT_EQ (style.shadow1Colour.getARGB(), e.shadow1);
    EXPECT_EQ (style.shadow1Blur, e.blur1);
    EXPECT_FLOAT_EQ (style.shadow1Spread, e.spread1);
    EXPECT_FLOAT_EQ (style.shadow1YOffset, e.yOffset1);
    EXPECT_EQ (style.shadow2Colour.getARGB(), e.shadow2);
    EXPECT_EQ (style.shadow2Blur, e.blur2);
    EXPECT_FLOAT_EQ (style.shadow2Spread, e.spread2);
    EXPECT_FLOAT_EQ (style.shadow2YOffset, e.yOffset2);
    EXPECT_EQ (style.fillTop.getARGB(), e.fillTop);
    EXPECT_EQ (style.fillBottom.getARGB(), e.fillBottom);
    EXPECT_EQ (style.border.getARGB(), e.border);
    EXPECT_EQ (style.highlight.getARGB(), e.highlight);
    EXPECT_EQ (style.shade.getARGB(), e.shade);
    EXPECT_FLOAT_EQ (style.cornerRadius, 18.0f);
    EXPECT_FLOAT_EQ (style.borderWidth, 1.0f);
}
} // namespace

TEST (PanelStyle, DefaultStyleHasTheDarkGlassValues)
{
    // Float components become bytes by value * 255, rounded: 0.06 -> 15, 0.07 -> 18, 0.87 -> 222 ...
    expectStyle (makeDefaultPanelStyle(),
                 { 0x7A000000, 52, 8.0f, 16.0f,
                   0x3B000000, 32, 4.0f, 5.0f,
                   0xDE0F0F12, 0xD1030305, 0x33FFFFFF, 0x1AFFFFFF, 0x3D000000 });
}

TEST (PanelStyle, TintedStyleBrightensAndDarkensTheBaseWithTruncation)
{
    // 0x4C = 76: brighter by 0.16 gives 255 - 179 / 1.16 = 100.7 -> 100; darker by 0.24 gives 76 / 1.24 = 61.3 -> 61.
    expectStyle (makeTintedPanelStyle (UiPalette::idleGrey),
                 { 0x4C000000, 36, 5.0f, 10.0f,
                   0x24000000, 24, 2.0f, 2.0f,
                   0xE6646464, 0xD63D3D3D, 0x2EFFFFFF, 0x08FFFFFF, 0x2E000000 });

    // Each channel on its own: brighter 0x10 -> 255 - 239 / 1.16 = 48.97 -> 48; darker 0x10 -> 16 / 1.24 = 12.9 -> 12.
    const auto tinted = makeTintedPanelStyle (juce::Colour (0xFF10F080));
    // The other channels follow the same rules: 0xF0 = 240 gives 255 - 15 / 1.16 = 242.07 -> 0xF2
    // and 240 / 1.24 = 193.5 -> 0xC1, while 0x80 = 128 gives 145.5 -> 0x91 and 103.2 -> 0x67.
    EXPECT_EQ (tinted.fillTop.getARGB(), 0xE630F291u);
    EXPECT_EQ (tinted.fillBottom.getARGB(), 0xD60CC167u);
}
