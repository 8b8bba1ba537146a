/*
 * Drives VULedBar and GRLedBar from a FakeMeterSource under a manual clock. It checks the levels
 * they show, how those rise and fall per tick, and how the bars handle a stopped engine,
 * non-finite values and a mono bus. It also checks the colours they paint. The fixture's tick
 * advances the clock by 16 and calls timerCallback directly, so time is stepped without waiting.
 * Publishing to the source before a tick simulates a fresh audio block. The last test paints the
 * meters over the editor background for snapshots.
 */
#include "FakeMeterSource.h"

#include "support/Snapshots.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/meters/GRLedBar.h"
#include "ui/meters/LedLayout.h"
#include "ui/meters/VULedBar.h"
#include "ui/support/UiClock.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Painting at this size makes LedLayout::forSize give the same LED rectangles that ledCentre
// samples.
constexpr int meterWidth = 48;    // the editor's meter size
constexpr int meterHeight = 272;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

class LedMeters : public ::testing::Test
{
protected:
    // Every tick also moves the clock by one timer interval; the meters count
    // ticks, so nothing here waits.
    template <typename Meter>
    void tick (Meter& meter, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (16);
            meter.timerCallback();
        }
    }

    /** Fresh blocks every tick until the LEDs have settled. */
    void settleVu (VULedBar& meter, float left, float right)
    {
        // 120 ticks, each with a fresh block, let both the displayed level and the LED brightness
        // settle.
        for (int i = 0; i < 120; ++i)
        {
            source.publishPeak (left, right);
            tick (meter);
        }
    }

    void settleGr (GRLedBar& meter, float left, float right)
    {
        for (int i = 0; i < 120; ++i)
        {
            source.publishReduction (left, right);
            tick (meter);
        }
    }

    // clockScope is declared after clock, so it is built once clock exists and destroyed before
    // clock is.
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock clockScope { clock };
    FakeMeterSource source;
};

// paint is called directly over a black fill, so the pixels are the meter's own drawing on a known
// backdrop.
juce::Image paintMeter (juce::Component& meter)
{
    meter.setSize (meterWidth, meterHeight);
    juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    meter.paint (g);
    return image;
}

// Samples the centre of one LED using the same layout as the meter. Column 0 is left and 1 is
// right; row 0 is the top.
juce::Colour ledCentre (const juce::Image& image, int column, int rowFromTop)
{
    const auto centre = LedLayout::forSize (image.getWidth(), image.getHeight()).ledBounds (column, rowFromTop).getCentre();
    return image.getPixelAt (static_cast<int> (centre.x), static_cast<int> (centre.y));
}

// Alpha is ignored, and each colour channel may differ by 2 to allow for rounding when brightness
// blends colours.
void expectColourNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << actual.toString() << " vs " << expected.toString();
}

// A function, not a file-scope object: juce::Colours::black is another file's static.
juce::Colour unlitOnBlack()
{
    // An unlit LED shows its colour composited over the black backdrop that paintMeter lays down.
    return juce::Colours::black.overlaidWith (unlitLedColour);
}
} // namespace

TEST_F (LedMeters, VuJumpsToPeaksAndFallsAtItsOwnRate)
{
    VULedBar meter (source);
    source.publishPeak (-6.0f, -20.0f);
    tick (meter);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), -6.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (1), -20.0f);

    source.publishPeak (-10.0f, -3.0f);
    tick (meter);
    // The left column falls one step of 1.3125 dB from -6 towards -10, while the right jumps
    // straight up to -3.
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), -6.0f - 1.3125f);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (1), -3.0f);

    // Three more ticks give -8.625, then -9.9375, then -10, where the fall stops instead of
    // reaching -11.25.
    for (int i = 0; i < 3; ++i)
    {
        source.publishPeak (-10.0f, -3.0f);
        tick (meter);
    }
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), -10.0f) << "the fall stops at the value";
}

TEST_F (LedMeters, GrShowsDeeperReductionAtOnceAndRecoversSlowly)
{
    GRLedBar meter (source);
    source.publishReduction (-12.0f, -3.0f);
    tick (meter);
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (0), -12.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (1), -3.0f);

    source.publishReduction (-2.0f, -80.0f);
    tick (meter);
    // Recovery is 0.6 dB per tick, so -12 becomes -11.4, while -80 is held at the -60 floor.
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (0), -11.4f);
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (1), -60.0f) << "clamped to the meter's floor";

    // From -11.4, sixteen steps of 0.6 would pass -2, so within twenty ticks the value rests
    // there.
    for (int i = 0; i < 20; ++i)
    {
        source.publishReduction (-2.0f, -60.0f);
        tick (meter);
    }
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (0), -2.0f) << "the recovery stops at the value";
}

TEST_F (LedMeters, StoppedEngineFadesVuToSilenceAfterSixStillTicks)
{
    VULedBar meter (source);
    source.publishPeak (0.0f, 0.0f);
    tick (meter);

    // The level holds through five ticks without a block and starts to fall at the sixth.
    tick (meter, 5);   // five ticks without a block: still fresh
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), 0.0f);

    for (int n = 1; n <= 80; ++n)
    {
        tick (meter);
        SCOPED_TRACE (n);
        // Each tick lowers both columns by 1.3125 dB until the -100 floor. That floor is reached
        // at n = 77, since 76 steps give -99.75.
        EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), std::max (-100.0f, -1.3125f * static_cast<float> (n)));
        EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (1), meter.getDisplayedLevelDb (0));
    }

    tick (meter, 40);   // the LEDs release more slowly than the level falls
    for (const auto b : meter.getLedBrightness (0))
        EXPECT_EQ (b, 0.0f);

    // A new block brings the level straight back.
    source.publishPeak (-3.0f, -3.0f);
    tick (meter);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), -3.0f);
}

TEST_F (LedMeters, StoppedEngineLetsGrRecoverAfterSixStillTicks)
{
    GRLedBar meter (source);
    source.publishReduction (-30.0f, -30.0f);
    tick (meter);
    tick (meter, 5);
    EXPECT_FLOAT_EQ (meter.getDisplayedReductionDb (0), -30.0f);

    // Recovering 0.6 dB per tick from -30 reaches 0 at n = 50, and the 51st tick checks that it
    // stays there.
    for (int n = 1; n <= 51; ++n)
    {
        tick (meter);
        SCOPED_TRACE (n);
        EXPECT_NEAR (meter.getDisplayedReductionDb (0), std::min (0.0f, -30.0f + 0.6f * static_cast<float> (n)), 1.0e-4f);
    }
    EXPECT_EQ (meter.getDisplayedReductionDb (1), 0.0f);
}

TEST_F (LedMeters, ACounterThatKeepsMovingNeverGoesStale)
{
    VULedBar meter (source);

    // A fresh block arrives before each of the 30 ticks, so the six-tick stale rule never fires
    // and the level stays at -6.
    for (int i = 0; i < 30; ++i)
    {
        source.publishPeak (-6.0f, -6.0f);
        tick (meter);
    }
    EXPECT_FLOAT_EQ (meter.getDisplayedLevelDb (0), -6.0f);
}

TEST_F (LedMeters, ValuesThatAreNotFiniteCountAsSilenceForThatTick)
{
    const struct { const char* name; float value; } cases[] = { { "NaN", notANumber }, { "+inf", infinity }, { "-inf", -infinity } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VULedBar vu (source);
        GRLedBar gr (source);
        source.meters.publish (1.0f, 1.0f, -12.0f, -12.0f); // peaks at 0 dB
        tick (vu);
        tick (gr);

        // After the non-finite tick, the VU falls one step from 0 to -1.3125. The GR recovers one
        // step from -12 to -11.4, exactly as for silence.
        source.meters.publish (c.value, c.value, c.value, c.value);
        tick (vu);
        tick (gr);
        EXPECT_FLOAT_EQ (vu.getDisplayedLevelDb (0), -1.3125f);
        EXPECT_FLOAT_EQ (vu.getDisplayedLevelDb (1), -1.3125f);
        EXPECT_FLOAT_EQ (gr.getDisplayedReductionDb (0), -11.4f);
        EXPECT_FLOAT_EQ (gr.getDisplayedReductionDb (1), -11.4f);

        for (const auto b : vu.getLedBrightness (0))
            EXPECT_TRUE (std::isfinite (b));
    }
}

TEST_F (LedMeters, AMonoBusShowsTheLeftValueInBothColumns)
{
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        source.channels = channels;
        VULedBar vu (source);
        GRLedBar gr (source);
        // The two sides differ so a copy would show. With one channel the right column repeats the
        // left's -6 and -9 dB; with two it shows its own -40 and -1.
        source.meters.publish (juce::Decibels::decibelsToGain (-6.0f), juce::Decibels::decibelsToGain (-40.0f), -9.0f, -1.0f);
        tick (vu);
        tick (gr);

        EXPECT_FLOAT_EQ (vu.getDisplayedLevelDb (1), channels == 1 ? -6.0f : -40.0f);
        EXPECT_FLOAT_EQ (gr.getDisplayedReductionDb (1), channels == 1 ? -9.0f : -1.0f);
    }
}

TEST_F (LedMeters, WithoutAnEngineTheMetersRestAtSilence)
{
    // With no meters and no mode value, the bars rest at their silence points of -100 dB and 0 dB
    // reduction, and type 3 is not shown.
    source.hasEngine = false;
    source.hasMode = false;
    VULedBar vu (source);
    GRLedBar gr (source);
    tick (vu, 10);
    tick (gr, 10);

    EXPECT_FLOAT_EQ (vu.getDisplayedLevelDb (0), -100.0f);
    EXPECT_FLOAT_EQ (gr.getDisplayedReductionDb (0), 0.0f);
    EXPECT_FALSE (gr.isCompressorType3Shown());
}

TEST_F (LedMeters, LitLedsTakeTheirColourAndUnlitOnesStayGrey)
{
    VULedBar vu (source);
    // The left column at 0 dB lights all fifteen LEDs. The right column at -13.5 dB lights ten
    // fully and the eleventh partly.
    settleVu (vu, 0.0f, -13.5f);
    const auto image = paintMeter (vu);

    for (int led = 1; led <= 15; ++led)
    {
        SCOPED_TRACE (led);
        // Row 0 is the top, so LED 1 is row 14 and LED 15 is row 0. LED 15 is deep blue, LEDs 12
        // to 14 are sky blue, and the rest are off-white.
        const auto row = 15 - led;
        const auto lit = led == 15 ? UiPalette::deepBlue : led >= 12 ? UiPalette::skyBlue : UiPalette::offWhite;
        expectColourNear (ledCentre (image, 0, row), lit);

        // The partly lit eleventh LED is skipped here and checked below.
        if (led <= 10)
            expectColourNear (ledCentre (image, 1, row), UiPalette::offWhite);
        else if (led > 11)
            expectColourNear (ledCentre (image, 1, row), unlitOnBlack());
    }

    // The half-reached -12 dB LED glows between the two.
    const auto partial = ledCentre (image, 1, 4);
    EXPECT_GT (partial.getRed(), unlitOnBlack().getRed() + 40);
    EXPECT_LT (partial.getRed(), juce::Colour (UiPalette::offWhite).getRed() - 40);

    // Around the columns the backdrop shows.
    EXPECT_EQ (image.getPixelAt (2, meterHeight / 2), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (meterWidth - 3, meterHeight / 2), juce::Colours::black);
}

TEST_F (LedMeters, GainReductionLightsFromTheTopAndTurnsBlueForType3)
{
    GRLedBar gr (source);
    // At -5 dB of reduction, the top six rows are lit and the rest stay unlit.
    settleGr (gr, -5.0f, -5.0f);
    auto image = paintMeter (gr);

    for (int row = 0; row < 15; ++row)
    {
        SCOPED_TRACE (row);
        expectColourNear (ledCentre (image, 0, row), row < 6 ? UiPalette::offWhite : unlitOnBlack());
    }

    // A steady level still recolours at the next tick when the type crosses 3.
    source.mode = 3.0f;
    source.publishReduction (-5.0f, -5.0f);
    tick (gr);
    EXPECT_TRUE (gr.isCompressorType3Shown());
    image = paintMeter (gr);
    expectColourNear (ledCentre (image, 0, 0), juce::Colour (0xFF3EACD8));
    // Row 10 is well below the six lit rows, so it stays unlit in either colour scheme.
    expectColourNear (ledCentre (image, 1, 10), unlitOnBlack());

    // Without a new block, the next tick still picks up the mode going back to 2.
    source.mode = 2.0f;
    tick (gr);
    EXPECT_FALSE (gr.isCompressorType3Shown());
    expectColourNear (ledCentre (paintMeter (gr), 0, 0), UiPalette::offWhite);
}

//==============================================================================
namespace
{
// The meter over the editor's own background at its place there (x, y at
// 100 %), drawn at 200 % so the LED edges can be judged.
juce::Image meterOnBackground (juce::Component& meter, int editorX)
{
    // The image is (48 + 2 * 16) * 2 = 160 by (272 + 2 * 16) * 2 = 608 pixels. The background is
    // shifted so the editor point (editorX - 16, 112) lands on the origin. The origin then moves
    // by the margin, so the meter paints at its place on the editor.
    constexpr int margin = 16;
    constexpr int scale = 2;
    constexpr int editorY = 128;
    const auto background = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);

    meter.setSize (meterWidth, meterHeight);
    juce::Image image (juce::Image::ARGB, (meterWidth + 2 * margin) * scale, (meterHeight + 2 * margin) * scale, true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    g.drawImage (background, juce::Rectangle<float> (static_cast<float> (-(editorX - margin)), static_cast<float> (-(editorY - margin)), 832.0f, 480.0f));
    g.setOrigin (margin, margin);
    meter.paint (g);
    return image;
}
} // namespace

TEST_F (LedMeters, GalleryAtSetLevels)
{
    const struct { const char* name; float level; } vuLevels[] = {
        { "silence", -100.0f }, { "minus30db", -30.0f }, { "minus13_5db", -13.5f }, { "minus6db", -6.0f }, { "0db", 0.0f },
    };

    for (const auto& c : vuLevels)
    {
        VULedBar meter (source);
        // The right column runs 3 dB above the left, so each snapshot shows two different heights.
        settleVu (meter, c.level, c.level + 3.0f);
        EXPECT_TRUE (kiro::test::writeSnapshot (meterOnBackground (meter, 728), juce::String ("meters/vu-") + c.name));
    }

    const struct { const char* name; float reduction; float mode; } grLevels[] = {
        { "none", 0.0f, 0.0f }, { "minus3db", -3.0f, 0.0f }, { "minus7db", -7.0f, 0.0f },
        { "minus30db", -30.0f, 0.0f }, { "minus7db-type3", -7.0f, 3.0f },
    };

    for (const auto& c : grLevels)
    {
        // Every meter in the loop shares the source, so mode is set per case before that case's
        // meter is built and settled.
        source.mode = c.mode;
        GRLedBar meter (source);
        // The right column shows half the left's reduction.
        settleGr (meter, c.reduction, c.reduction * 0.5f);
        EXPECT_TRUE (kiro::test::writeSnapshot (meterOnBackground (meter, 648), juce::String ("meters/gr-") + c.name));
    }
}
