/*
 * Tests EphemeralOverlay, which shows itself, moves its alpha up and back down on a timer, and
 * hides again. The fixture puts a manual UI clock in scope and adds the overlay as a hidden child
 * after a visible sibling. It drives the overlay with tick, which moves the clock 16 ms and calls
 * timerCallback directly, while runToEnd repeats that until the timer stops. The flash cases check
 * rise and fall lengths in whole ticks, repeat counts and staying in front, the fade cases check
 * that a fade continues from the current alpha, and the paint cases check per-corner rounding and
 * write a snapshot.
 */
#include "support/Snapshots.h"
#include "ui/overlays/EphemeralOverlay.h"
#include "ui/support/UiClock.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
float alpha8 (float alpha)
{
    return static_cast<float> (juce::roundToInt (alpha * 255.0f)) / 255.0f;
}

class EphemeralOverlayTest : public ::testing::Test
{
protected:
    EphemeralOverlayTest()
    {
        parent.setSize (200, 100);
        parent.addAndMakeVisible (other);
        parent.addChildComponent (overlay);
        overlay.setBounds (10, 10, 120, 34);
    }

    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (16);
            overlay.timerCallback();
        }
    }

    /** Ticks until the timer stops; returns how many it took. */
    int runToEnd (int limit = 1000)
    {
        int ticks = 0;
        while (overlay.isTimerRunning() && ticks < limit)
        {
            tick();
            ++ticks;
        }
        return ticks;
    }

    // Members are built in declaration order, so the clock scope exists before the overlay is made
    // and is destroyed after it.
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock clockScope { clock };
    juce::Component parent;
    juce::Component other;
    EphemeralOverlay overlay;
};
} // namespace

TEST_F (EphemeralOverlayTest, StartsHiddenTransparentAndDeafToClicks)
{
    EphemeralOverlay fresh;
    EXPECT_FALSE (fresh.isVisible());
    EXPECT_EQ (fresh.getAlpha(), 0.0f);

    bool self = true, children = true;
    fresh.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (EphemeralOverlayTest, FlashRisesAndFallsInWholeTicks)
{
    // Each tick count is the duration in 1/60 s frames brought to a whole number, never fewer than
    // one: 60 ms is 3.6 frames and takes 4 ticks, 260 ms is 15.6 and takes 16, and 0 ms still
    // takes 1.
    const struct { int riseMs, fallMs, ticksUp, ticksDown; } cases[] = {
        { 60, 260, 4, 16 },   // the editor's click flash
        { 50, 300, 3, 18 },   // exactly three ticks: no drift from summing 1/60 s
        { 250, 250, 15, 15 },
        { 0, 0, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.riseMs) + "/" + juce::String (c.fallMs));
        overlay.flash (0.4f, c.riseMs, c.fallMs, 1);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
        EXPECT_EQ (parent.getIndexOfChildComponent (&overlay), parent.getNumChildComponents() - 1) << "in front";

        // Up to the last rising tick the alpha stays below the peak and is not falling; that tick
        // lands exactly on the peak and starts the fall, and the last falling tick likewise lands
        // on 0, hides the overlay and stops the timer.
        tick (c.ticksUp - 1);
        EXPECT_FALSE (overlay.isFalling());
        EXPECT_LT (overlay.getAlpha(), alpha8 (0.4f));
        tick();
        EXPECT_EQ (overlay.getAlpha(), alpha8 (0.4f));
        EXPECT_TRUE (overlay.isFalling());

        tick (c.ticksDown - 1);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_GT (overlay.getAlpha(), 0.0f);
        tick();
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (overlay.isTimerRunning());
    }
}

TEST_F (EphemeralOverlayTest, RepeatsRunThatManyFlashesAndNoneOrLessRunsOne)
{
    // Repeat counts of zero or below behave as a single flash.
    const struct { int repeats; int flashes; } cases[] = { { 2, 2 }, { 3, 3 }, { 1, 1 }, { 0, 1 }, { -5, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.repeats);
        overlay.flash (0.4f, 60, 260, c.repeats);

        // Each 60/260 ms flash takes 4 + 16 = 20 ticks; between flashes the overlay stays visible
        // at alpha 0 and rises again, and only the last flash stops the timer.
        for (int n = 1; n < c.flashes; ++n)
        {
            tick (20);
            EXPECT_TRUE (overlay.isVisible());
            EXPECT_EQ (overlay.getAlpha(), 0.0f);
            EXPECT_FALSE (overlay.isFalling()) << "the next flash rises again";
        }

        EXPECT_EQ (runToEnd(), 20);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (overlay.getRepeatsLeft(), 0);
    }
}

TEST_F (EphemeralOverlayTest, FadeInTwiceRestartsNothingAndFadeOutHides)
{
    overlay.fadeIn (0.4f);
    EXPECT_TRUE (overlay.isVisible());
    tick (5);
    const auto afterFive = overlay.getAlpha();
    // fadeIn runs over 15 ticks, so after five the alpha is a third of the way to 0.4, within half
    // an 8-bit step.
    EXPECT_NEAR (afterFive, 0.4f * 5.0f / 15.0f, 0.5f / 255.0f);

    // A second fadeIn to the same target keeps the running fade, leaving only the remaining 10 of
    // its 15 ticks.
    overlay.fadeIn (0.4f);
    EXPECT_EQ (runToEnd(), 10) << "the second call did not restart the fade";
    EXPECT_EQ (overlay.getAlpha(), alpha8 (0.4f));
    EXPECT_TRUE (overlay.isVisible());

    overlay.fadeOut();
    tick (5);
    const auto partWayDown = overlay.getAlpha();
    // fadeOut also spans 15 ticks, so after five, two thirds of the peak remain.
    EXPECT_NEAR (partWayDown, alpha8 (0.4f) * 10.0f / 15.0f, 0.5f / 255.0f);

    // Fading in again starts from where the fade-out had got to.
    overlay.fadeIn (0.4f);
    tick();
    // The new fade starts at partWayDown and covers a fifteenth of the distance to 0.4 on its
    // first tick.
    EXPECT_NEAR (overlay.getAlpha(), partWayDown + (0.4f - partWayDown) / 15.0f, 0.5f / 255.0f);

    runToEnd();
    overlay.fadeOut();
    EXPECT_EQ (runToEnd(), 15);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST_F (EphemeralOverlayTest, FadeOutOfAHiddenOverlayEndsAtOnce)
{
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isTimerRunning());

    // Visible but already transparent: same.
    overlay.setVisible (true);
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isTimerRunning());
}

TEST_F (EphemeralOverlayTest, CornersAreRoundedOnlyWhereTheirRadiusIsPositive)
{
    overlay.setFillColour (juce::Colours::white);
    overlay.setBounds (0, 0, 40, 20);

    const auto paintOverlay = [this]
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        overlay.paint (g);
        return image;
    };

    overlay.setCornerRadius (0.0f);
    auto image = paintOverlay();
    for (const auto corner : { juce::Point<int> (0, 0), { 39, 0 }, { 39, 19 }, { 0, 19 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y), juce::Colours::white);

    // The radii go top-left, top-right, bottom-right, bottom-left, as the pixel checks show: the 8
    // and 4 px corners leave their outermost pixel clear, while the 0 px corners stay filled.
    overlay.setCornerRadii (8.0f, 0.0f, 4.0f, 0.0f);
    image = paintOverlay();
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (39, 0).getAlpha(), 250);   // square corners; the path's edge costs a little alpha
    EXPECT_EQ (image.getPixelAt (39, 19).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (0, 19).getAlpha(), 250);
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::white);
}

TEST_F (EphemeralOverlayTest, GalleryFlashMidFall)
{
    // A flash over a preset-bar-sized button on the real background, half way down.
    struct Backdrop final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            const auto background = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
            g.drawImage (background, juce::Rectangle<float> (-190.0f, 0.0f, 832.0f, 480.0f));
            g.setColour (juce::Colour (0xFF383838));
            g.fillRoundedRectangle (16.0f, 15.0f, 200.0f, 34.0f, 8.0f);
        }
    } backdrop;

    backdrop.setSize (232, 64);
    EphemeralOverlay flash;
    backdrop.addChildComponent (flash);
    flash.setBounds (16, 15, 200, 34);
    flash.setFillColour (juce::Colours::white);
    flash.setCornerRadius (8.0f);
    flash.flash (0.4f, 60, 260, 1);
    // That is 4 rising ticks, then 8 of the 16 falling ones of a 60/260 ms flash.
    for (int i = 0; i < 4 + 8; ++i)
        flash.timerCallback();

    EXPECT_TRUE (kiro::test::writeSnapshot (backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 2.0f),
                                            "overlays/flash-mid-fall"));
}
