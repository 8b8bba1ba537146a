/*
 * Tests the LED brightness model shared by both meter bars and the layout that places their LEDs.
 * ledPartialBrightness turns how far a level has got into an LED's range into a glow.
 * updateLedLevels moves each of the fifteen brightnesses towards its target, set by a level and a
 * threshold table, and reports whether the change is worth a repaint. LedLayout::forSize fits two
 * columns of fifteen LEDs into a component's size.
 */
#include "ui/meters/GRLedBar.h"
#include "ui/meters/LedLayout.h"
#include "ui/meters/LedLevels.h"
#include "ui/meters/VULedBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
LedBrightness settle (float levelDb, const LedThresholds& thresholds, bool inverted)
{
    LedBrightness brightness {};
    // Two hundred updates starting from dark let every LED reach its target, so the result is the
    // steady state for that level.
    for (int i = 0; i < 200; ++i)
        updateLedLevels (levelDb, thresholds, brightness, inverted);
    return brightness;
}

constexpr float partialHalf = 0.474348f;   // ledPartialBrightness (0.5)
} // namespace

TEST (LedLevels, PartialBrightnessGlowsBetweenTenAndNinetyTwoPercent)
{
    // Fractions at or below 0.1 stay dark, and 0.2, 0.5 and 0.9 follow the curve. A fraction of 1
    // or more is capped at 0.92, so a partial LED never looks fully lit. NaN is dark.
    const struct { float fraction; float brightness; } cases[] = {
        { -1.0f, 0.0f },  { 0.0f, 0.0f },       { 0.1f, 0.0f },   // smoothstep 0.028: dark
        { 0.2f, 0.121391f }, { 0.5f, partialHalf }, { 0.9f, 0.895043f },
        { 1.0f, 0.92f },  { 3.0f, 0.92f },      { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fraction);
        EXPECT_NEAR (ledPartialBrightness (c.fraction), c.brightness, 1.0e-5f);
    }
}

TEST (LedLevels, SettledLevelsLightTheRightLeds)
{
    // VU bars fill from the bottom against VULedBar's thresholds. Inverted gain-reduction bars
    // fill from the top against GRLedBar's, so at -7 dB the first seven LEDs are full.
    const struct { const char* name; float level; bool inverted; LedBrightness expected; } cases[] = {
        { "VU -13.5 dB: ten full, the -12 dB LED half way", -13.5f, false,
          { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, partialHalf, 0, 0, 0, 0 } },
        { "VU on a threshold lights that LED fully", -12.0f, false,
          { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0 } },
        { "VU at 0 dB", 0.0f, false, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        { "VU silence", -100.0f, false, {} },
        { "VU below the first LED has no partial", -80.0f, false, {} },
        { "GR -0.25 dB lights nothing", -0.25f, true, {} },
        { "GR -0.5 dB lights the top LED", -0.5f, true, { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "GR -7 dB: seven full, the -8 dB LED half way", -7.0f, true,
          { 1, 1, 1, 1, 1, 1, 1, partialHalf, 0, 0, 0, 0, 0, 0, 0 } },
        { "GR -30 dB lights all fifteen", -30.0f, true, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& thresholds = c.inverted ? GRLedBar::thresholdsDb : VULedBar::thresholdsDb;
        const auto settled = settle (c.level, thresholds, c.inverted);

        for (std::size_t i = 0; i < settled.size(); ++i)
            EXPECT_NEAR (settled[i], c.expected[i], 1.0e-5f) << "LED " << i + 1;
    }
}

TEST (LedLevels, AttackIsFastReleaseSlowAndSmallStepsDoNotRepaint)
{
    LedBrightness b {};
    // One update from dark towards full moves the first LED to 0.45 and reports a change.
    EXPECT_TRUE (updateLedLevels (0.0f, VULedBar::thresholdsDb, b, false));
    EXPECT_FLOAT_EQ (b[0], 0.45f);

    b.fill (1.0f);
    // Releasing from full towards dark moves it only to 0.85. That is a step of 0.15, against the
    // attack's 0.45.
    EXPECT_TRUE (updateLedLevels (-100.0f, VULedBar::thresholdsDb, b, false));
    EXPECT_FLOAT_EQ (b[0], 0.85f);

    // Within 0.002 of the target it snaps; a move of 0.003 or less is not a visible change.
    b.fill (1.0f);
    b[0] = 0.9975f;
    // The move from 0.9975 to 1.0 is 0.0025, under 0.003, so no repaint is asked for even though
    // the value lands exactly on the target.
    EXPECT_FALSE (updateLedLevels (0.0f, VULedBar::thresholdsDb, b, false));
    EXPECT_EQ (b[0], 1.0f);

    // Everything is already at its target, so nothing changes and no repaint is reported.
    EXPECT_FALSE (updateLedLevels (0.0f, VULedBar::thresholdsDb, b, false));
}

TEST (LedLayout, ColumnsAreCentredAndShrinkBelowFullHeight)
{
    // A full column is fifteen LEDs of 17 plus fourteen gaps of 1.5, which is 276 units. A height
    // of 140 shrinks it by (140 - 2) / 276 = 0.5. A height of 400 centres it at top = 1 + (398 -
    // 276) / 2 = 62. A width of 40 gives leftX = 1 + (38 - 2 * 17 - 1.5) / 2 = 2.25.
    const struct { int w, h; float led, gap, top, leftX; } cases[] = {
        { 48, 272, 17.0f * 270.0f / 276.0f, 1.5f * 270.0f / 276.0f, 1.0f, 0.0f },   // the editor's meters
        { 40, 278, 17.0f, 1.5f, 1.0f, 2.25f },
        { 60, 400, 17.0f, 1.5f, 62.0f, 12.25f },
        { 40, 140, 8.5f, 0.75f, 1.0f, 11.125f },
        { 0, 0, 0.0f, 0.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const auto layout = LedLayout::forSize (c.w, c.h);
        EXPECT_FLOAT_EQ (layout.ledSize, c.led);
        EXPECT_FLOAT_EQ (layout.gap, c.gap);
        EXPECT_FLOAT_EQ (layout.top, c.top);
        EXPECT_FLOAT_EQ (layout.rightX - layout.leftX, c.led + c.gap);

        // A leftX of zero in the table means that case pins only the centring below, not leftX
        // itself.
        if (c.leftX > 0.0f)
        {
            EXPECT_FLOAT_EQ (layout.leftX, c.leftX);
        }

        // Centred: equal margins left of the left column and right of the right one.
        EXPECT_NEAR (layout.leftX - 1.0f, static_cast<float> (std::max (0, c.w - 2)) - (layout.rightX - 1.0f + layout.ledSize), 1.0e-4f);

        // Each LED rectangle is inset by 0.08 on every side, and the last LED of the right column
        // must still end inside the component.
        const auto first = layout.ledBounds (0, 0);
        const auto last = layout.ledBounds (1, 14);
        EXPECT_FLOAT_EQ (first.getX(), layout.leftX + 0.08f);
        EXPECT_FLOAT_EQ (first.getY(), layout.top + 0.08f);
        EXPECT_FLOAT_EQ (first.getWidth(), std::max (0.0f, layout.ledSize - 0.16f));
        EXPECT_FLOAT_EQ (last.getY(), layout.top + 14.0f * (layout.ledSize + layout.gap) + 0.08f);
        EXPECT_LE (last.getBottom(), static_cast<float> (std::max (c.h, 2)));
    }
}
