/*
 * Tests ImageFadeOverlay, which paints an image scaled to cover its bounds at an opacity that
 * fadeTo moves along a smoothstep over 250 ms. The fixture's manual clock starts close to the top
 * of the 32-bit millisecond counter, and tickAfter advances it before calling timerCallback
 * directly. showNow and hideNow jump to full or zero opacity and stop the timer.
 */
#include "support/Snapshots.h"
#include "ui/overlays/ImageFadeOverlay.h"
#include "ui/support/UiClock.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
class ImageFadeOverlayTest : public ::testing::Test
{
protected:
    void tickAfter (juce::uint32 ms)
    {
        clock.advance (ms);
        overlay.timerCallback();
    }

    // 0xFFFFFF80 is 128 ms before the counter wraps to 0, so the first fade crosses the wrap
    // between its 125 and 188 ms ticks.
    TovUI::ManualUiClock clock { 0xFFFFFF80u };   // the counter wraps during the fades
    TovUI::ScopedUiClock clockScope { clock };
    ImageFadeOverlay overlay;
};

juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST_F (ImageFadeOverlayTest, FadeFollowsASmoothstepOverAQuarterSecond)
{
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (overlay.isOpaque());

    overlay.fadeTo (1.0f);
    // The steps are deltas that reach 16, 125, 188 and 250 ms; with t = elapsed / 250 the opacity
    // is 3t² - 2t³, so t = 0.064 gives 0.011764 and t = 0.752 gives 0.845994.
    const struct { juce::uint32 afterMs; float opacity; } steps[] = {
        { 16, 0.011764f }, { 109, 0.5f }, { 63, 0.845994f }, { 62, 1.0f },
    };

    for (const auto& s : steps)
    {
        tickAfter (s.afterMs);
        EXPECT_NEAR (overlay.getOpacity(), s.opacity, 1.0e-3f);
    }
    EXPECT_FALSE (overlay.isTimerRunning());

    // Back down from full, past the end: lands on the target.
    overlay.fadeTo (-2.0f);
    tickAfter (125);
    EXPECT_NEAR (overlay.getOpacity(), 0.5f, 1.0e-6f);
    tickAfter (500);
    EXPECT_EQ (overlay.getOpacity(), 0.0f);
    EXPECT_FALSE (overlay.isTimerRunning());
}

TEST_F (ImageFadeOverlayTest, ShowAndHideNowStopAFade)
{
    overlay.fadeTo (1.0f);
    tickAfter (16);
    overlay.hideNow();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_EQ (overlay.getOpacity(), 0.0f);

    overlay.fadeTo (0.0f);
    overlay.showNow();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_EQ (overlay.getOpacity(), 1.0f);
}

TEST_F (ImageFadeOverlayTest, ImageFillsTheComponentCroppedNeverStretched)
{
    // Square image with a red band across its top quarter: filling a 2:1
    // component crops the top and bottom quarters away, so no red is left.
    auto source = solidImage (100, 100, juce::Colours::blue);
    // Covering 200 x 100 scales the 100 x 100 image by 2 to 200 x 200, centred, so 50 px are cut
    // from top and bottom, which is exactly the 25 px red band doubled.
    source.clear ({ 0, 0, 100, 25 }, juce::Colours::red);
    overlay.setImage (source);
    overlay.setBounds (0, 0, 200, 100);

    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        overlay.paint (g);
        return image;
    };

    EXPECT_EQ (paint().getPixelAt (100, 50), juce::Colours::black) << "opacity 0 draws nothing";

    overlay.showNow();
    const auto full = paint();
    for (const auto p : { juce::Point<int> (100, 2), { 100, 50 }, { 2, 97 }, { 197, 2 } })
        EXPECT_EQ (full.getPixelAt (p.x, p.y), juce::Colours::blue) << p.toString();

    overlay.fadeTo (0.5f);
    // 250 ms completes the fade, so blue at half opacity over black reads about 128.
    tickAfter (250);
    EXPECT_NEAR (paint().getPixelAt (100, 50).getBlue(), 128, 2);
}

TEST_F (ImageFadeOverlayTest, GalleryTintMidFade)
{
    // The purple tint half way over the plain background, as on a change of compressor type.
    const auto background = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    const auto tint = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_PURPLE_png, BinaryData::KIRO_BG_PURPLE_pngSize);

    overlay.setImage (tint);
    overlay.setBounds (0, 0, 832, 480);
    overlay.fadeTo (1.0f);
    // 125 ms is half the duration, where the smoothstep gives opacity 0.5.
    tickAfter (125);

    juce::Image image (juce::Image::ARGB, 832, 480, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.drawImage (background, image.getBounds().toFloat());
    overlay.paint (g);
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "overlays/tint-mid-fade"));
}
