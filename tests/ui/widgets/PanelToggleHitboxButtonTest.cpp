/*
 * Checks the panel toggle hitbox button under the Tovrin hitbox look-and-feel: hover fades in and
 * out with smoothstep over 250 ms, and the button draws nothing but a rounded glow at 0.8 alpha
 * when hovered, never its text. Clicks still reach onClick. A last test checks that the
 * look-and-feel gives other buttons that glow only when the mouse is over them.
 */
#include "WidgetTestSupport.h"
#include "ui/lookandfeel/TovrinHitboxLNF.h"
#include "ui/widgets/PanelToggleHitboxButton.h"

#include <gtest/gtest.h>

using kiro::test::makeMouseEvent;
using kiro::test::paintComponent;
using kiro::test::tick;

namespace
{
// Each tick advances the manual clock by 16 ms; the header notes show 8 ticks as 128 ms.
struct HitboxFixture : ::testing::Test
{
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
    TovDialog::TovrinHitboxLNF lookAndFeel;
    PanelToggleHitboxButton hitbox;

    HitboxFixture()
    {
        hitbox.setBounds (0, 0, 128, 64);
        hitbox.setVisible (true);
        // Set so that the idle paint can show the text is never drawn.
        hitbox.setButtonText ("should never show");
        hitbox.setLookAndFeel (&lookAndFeel);
    }

    // Detaches the look-and-feel so the button holds no pointer to it at teardown.
    ~HitboxFixture() override { hitbox.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (HitboxFixture, HoverFadesWithSmoothstep)
{
    hitbox.mouseEnter (makeMouseEvent (hitbox, { 10.0f, 10.0f }));
    tick (clock, hitbox, 8); // 128 ms
    const float s = 128.0f / 250.0f;
    // Smoothstep 3s² - 2s³ with s = 128 / 250.
    EXPECT_NEAR (hitbox.getHoverValue(), s * s * (3.0f - 2.0f * s), 1.0e-5f);

    tick (clock, hitbox, 8);
    // 256 ms passes the 250 ms fade, so the value reaches 1 and the animation stops.
    EXPECT_FLOAT_EQ (hitbox.getHoverValue(), 1.0f);
    EXPECT_FALSE (hitbox.isAnimating());

    hitbox.mouseExit (makeMouseEvent (hitbox, { 300.0f, 10.0f }));
    tick (clock, hitbox, 16);
    EXPECT_FLOAT_EQ (hitbox.getHoverValue(), 0.0f);
}

TEST_F (HitboxFixture, DrawsOnlyAFaintGlowWhileHovered)
{
    // At rest: nothing at all, not even the text.
    const auto idle = paintComponent (hitbox);
    // Every third pixel is sampled, enough to catch a drawn fill or text.
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 128; x += 3)
            ASSERT_EQ (idle.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    hitbox.animateHoverTo (1.0f);
    tick (clock, hitbox, 16);
    const auto glow = paintComponent (hitbox).getPixelAt (64, 32);
    // 0.8 of 255 is 204.
    EXPECT_NEAR (glow.getAlpha(), 204, 1); // 0.8
    EXPECT_NEAR (glow.getRed(), 0x1C, 1);
    EXPECT_EQ (paintComponent (hitbox).getPixelAt (0, 0).getAlpha(), 0); // rounded corners

    // Clicking it clicks like any button.
    int clicks = 0;
    // The glow-only drawing does not change the click behaviour: one press and release inside
    // gives one onClick.
    hitbox.onClick = [&] { ++clicks; };
    const juce::Point<float> inside { 20.0f, 10.0f };
    hitbox.mouseDown (makeMouseEvent (hitbox, inside, kiro::test::leftButton(), inside));
    hitbox.mouseUp (makeMouseEvent (hitbox, inside, {}, inside));
    EXPECT_EQ (clicks, 1);
}

TEST (TovrinHitboxLNF, OtherButtonsGlowFullyOnlyWhenHoveredOrDown)
{
    TovDialog::TovrinHitboxLNF lookAndFeel;
    juce::TextButton button ("x");
    button.setBounds (0, 0, 40, 40);

    for (const bool over : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The button is never down here, so the mouse-over flag alone decides between no glow and
        // alpha 204.
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, over, false);
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), over ? 204 : 0);
    }
}
