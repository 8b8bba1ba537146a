/*
 * Tests three overlay components through direct calls to hit testing, mouseDown and paint.
 * InfoPanel must claim clicks over its whole bounds and paint a rounded panel with a border.
 * ClickDismissOverlay must catch every click over it and pass each one to onClick. JoinedUnderlay
 * must paint a bridge between a left and a right component only where the two meet edge to edge
 * with the same top and height. Two tests write gallery snapshots over the background image.
 */
#include "support/Snapshots.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/overlays/ClickDismissOverlay.h"
#include "ui/overlays/InfoPanel.h"
#include "ui/overlays/JoinedUnderlay.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds a single left-button press at position, with the component as both event and originating
// component, the same point as the press position, the current time for both timestamps, and a
// click count of one.
juce::MouseEvent mouseDownAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
}
} // namespace

TEST (InfoPanel, SwallowsClicksAndDrawsARoundedPanel)
{
    juce::Component parent;
    juce::Component below;
    InfoPanel panel;
    parent.setSize (300, 400);
    parent.setVisible (true);   // hit tests only look into visible components
    parent.addAndMakeVisible (below);
    parent.addAndMakeVisible (panel);
    below.setBounds (parent.getLocalBounds());
    panel.setBounds (30, 20, 240, 360);

    EXPECT_EQ (parent.getComponentAt (150, 200), &panel);
    // (31, 21) lies in the transparent area of the rounded corner, yet the hit test still lands on
    // the panel, so below gets nothing there.
    EXPECT_EQ (parent.getComponentAt (31, 21), &panel) << "even in a transparent corner";
    EXPECT_EQ (parent.getComponentAt (10, 10), &below);

    juce::Image image (juce::Image::ARGB, 240, 360, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        panel.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "corner outside the 12 px radius";
    EXPECT_GT (image.getPixelAt (120, 180).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (0, 180).getAlpha(), 0) << "the border reaches the edge";
}

TEST (InfoPanel, GalleryOverTheBackground)
{
    const ScopedGlobalLookAndFeel lookAndFeel;
    const auto background = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 360);

    // The panel at its place in the editor (584, 72), with a margin of background.
    constexpr int margin = 24;
    juce::Image image (juce::Image::ARGB, 240 + 2 * margin, 360 + 2 * margin, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Shifting the 832 x 480 background by the panel's editor position minus the margin puts that
    // position at the image's (24, 24), where setOrigin then places the panel.
    g.drawImage (background, juce::Rectangle<float> (static_cast<float> (-(584 - margin)), static_cast<float> (-(72 - margin)), 832.0f, 480.0f));
    g.setOrigin (margin, margin);
    panel.paint (g);
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "overlays/info-panel"));
}

TEST (ClickDismissOverlay, ReportsAClickAndKeepsItFromWhatLiesBelow)
{
    juce::Component parent;
    juce::Component below;
    ClickDismissOverlay overlay;
    parent.setSize (200, 100);
    parent.setVisible (true);
    parent.addAndMakeVisible (below);
    parent.addAndMakeVisible (overlay);
    below.setBounds (parent.getLocalBounds());
    overlay.setBounds (parent.getLocalBounds());

    bool self = false, children = false;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    EXPECT_FALSE (overlay.isOpaque());
    EXPECT_EQ (parent.getComponentAt (50, 50), &overlay);

    // onClick is still empty here, and the call must simply return.
    overlay.mouseDown (mouseDownAt (overlay, { 5.0f, 5.0f }));   // no handler yet: nothing happens

    int clicks = 0;
    juce::Point<float> where;
    overlay.onClick = [&] (const juce::MouseEvent& e)
    {
        ++clicks;
        where = e.position;
    };
    overlay.mouseDown (mouseDownAt (overlay, { 40.0f, 60.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (where, juce::Point<float> (40.0f, 60.0f));
}

TEST (JoinedUnderlay, BridgesOnlyButtonsThatTouchExactly)
{
    // left spans x 10 to 44, so a right component starting at 44 touches it, 43 overlaps and 45
    // leaves a gap; any difference in top or height also stops the bridge.
    const struct { const char* name; juce::Rectangle<int> left, right; bool bridged; } cases[] = {
        { "touching", { 10, 15, 34, 34 }, { 44, 15, 100, 34 }, true },
        { "one pixel apart", { 10, 15, 34, 34 }, { 45, 15, 100, 34 }, false },
        { "overlapping", { 10, 15, 34, 34 }, { 43, 15, 100, 34 }, false },
        { "heights differ by one", { 10, 15, 34, 34 }, { 44, 15, 100, 35 }, false },
        { "tops differ", { 10, 15, 34, 34 }, { 44, 16, 100, 34 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent, left, right;
        tovRescale::JoinedUnderlay underlay;
        parent.setSize (200, 64);
        parent.addAndMakeVisible (underlay);
        parent.addAndMakeVisible (left);
        parent.addAndMakeVisible (right);
        underlay.setBounds (parent.getLocalBounds());
        left.setBounds (c.left);
        right.setBounds (c.right);
        // Only slot 1 gets a pair in this test.
        underlay.pairs[1] = { &left, &right };
        underlay.colour = juce::Colour (0xFF383838);

        juce::Image image (juce::Image::ARGB, 200, 64, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            underlay.paint (g);
        }

        // For the touching case the seam is x 44: the bridge fills x 43 and 44 only within the
        // buttons' rows 15 to 48, so x 42, x 45 and row 14 stay clear.
        const auto seam = c.left.getRight();
        const auto expected = c.bridged ? juce::Colour (0xFF383838) : juce::Colours::transparentBlack;
        EXPECT_EQ (image.getPixelAt (seam - 1, 30), expected);
        EXPECT_EQ (image.getPixelAt (seam, 30), expected);
        EXPECT_EQ (image.getPixelAt (seam - 2, 30).getAlpha(), 0) << "two pixels wide";
        EXPECT_EQ (image.getPixelAt (seam + 1, 30).getAlpha(), 0) << "two pixels wide";
        EXPECT_EQ (image.getPixelAt (seam, 14).getAlpha(), 0) << "no taller than the buttons";
    }
}

TEST (JoinedUnderlay, EmptyOrVanishedPairsDrawNothing)
{
    juce::Component parent;
    auto left = std::make_unique<juce::Component>();
    juce::Component right;
    tovRescale::JoinedUnderlay underlay;
    parent.setSize (100, 50);
    parent.addAndMakeVisible (*left);
    parent.addAndMakeVisible (right);
    left->setBounds (0, 0, 40, 20);
    right.setBounds (40, 0, 40, 20);
    underlay.colour = juce::Colours::white;
    // pairs[0] loses its left component once left is reset, and pairs[2] has only a right side;
    // neither may draw across the seam at x 39 and 40.
    underlay.pairs[0] = { left.get(), &right };
    underlay.pairs[2].right = &right;
    left.reset();

    juce::Image image (juce::Image::ARGB, 100, 50, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    underlay.paint (g);
    EXPECT_EQ (image.getPixelAt (39, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 10).getAlpha(), 0);
}
