/*
 * Tests BarButton, a button that paints itself from role colours, a hover animation and corner
 * radii, by painting it to an image and probing pixels. The fixture installs a global look and
 * feel and a ManualUiClock, so a hover fade moves only when tick advances that clock.
 * getBarButtonRoleColours is checked on its own first, then the painted button is checked for the
 * same colours. Further tests cover the disabled look, corners, the hover lock, right clicks,
 * keys, telling user clicks from changes made in code, and a button deleted by its own click.
 */
#include "WidgetTestSupport.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/widgets/BarButton.h"
#include "ui/widgets/BarButtonColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using kiro::test::colourDistance;
using kiro::test::makeMouseEvent;
using kiro::test::mostDifferentPixel;
using kiro::test::paintComponent;
using kiro::test::tick;

namespace
{
// Members are built in declaration order, so the manual clock is installed before the button
// exists and the button only ever reads manual time.
struct BarButtonFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
    BarButton button { "SAFE", getMontserratFont (15.0f) };

    BarButtonFixture()
    {
        button.setBounds (0, 0, 128, 32);
        button.setVisible (true);
    }

    // Each tick step moves the clock 16 ms (4 steps give 64 ms in the fade test), so 16 steps are
    // 256 ms, enough to finish the 250 ms fade.
    void hoverFully()
    {
        button.animateHoverTo (1.0f);
        tick (clock, button, 16);
    }

    // The left edge at mid-height lies clear of the text, so it shows the pure fill.
    juce::Colour fillPixel()   { return paintComponent (button).getPixelAt (6, 16); }
    // Inside the text area, the pixel furthest from the fill stands for the glyph colour.
    juce::Colour textPixel (juce::Colour fill) { return mostDifferentPixel (paintComponent (button), { 30, 8, 68, 16 }, fill); }
};

const juce::Colour tealFill (0xFF4CB3AB);
const juce::Colour tealHover (0xFF74C5BB);
const juce::Colour pinkFill (0xFFD368AC);
const juce::Colour pinkHoverTarget (0xFFDC91C2);
const juce::Colour unlitHover (0xFF4C4C4C);
} // namespace

TEST (BarButtonColours, RoleColourSets)
{
    const auto white = juce::Colours::white;
    // The rows show that clip picks its set by mode alone: mode 1 gives teal, mode 2 gives a white
    // fill with teal text, and any other mode gives dark. Manual and website go pink when on or
    // highlighted. An empty role acts as a teal toggle. Unknown roles and roles with the wrong
    // case fall back to dark.
    const struct { const char* role; int mode; bool on; bool highlighted; juce::Colour fill, text, hover; } cases[] = {
        { "clip", 1, false, false, tealFill, white, tealHover },
        { "clean", 1, true, false, tealFill, white, tealHover },
        { "clip", 2, false, false, white, tealFill, juce::Colour (0xFF97D4CC) },
        { "clip", 0, true, true, UiPalette::fieldDark, white, unlitHover },     // toggle plays no part
        { "clip", -1, false, false, UiPalette::fieldDark, white, unlitHover },
        { "clip", 3, false, false, UiPalette::fieldDark, white, unlitHover },
        { "manual", -1, true, false, pinkFill, white, pinkHoverTarget },
        { "website", -1, false, true, pinkFill, white, pinkHoverTarget },      // highlighted counts
        { "shortcut", -1, false, false, UiPalette::fieldDark, white, unlitHover },
        { "", -1, true, false, tealFill, white, tealHover },
        { "other", 1, false, true, UiPalette::fieldDark, white, unlitHover },  // highlight is not a toggle here
        { "Clip", 1, false, false, UiPalette::fieldDark, white, unlitHover },  // roles are case-sensitive
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.role) + " mode " + juce::String (c.mode));
        // The set is worked out from role, mode, toggle and highlight alone, with no button
        // involved.
        const auto set = getBarButtonRoleColours (c.role, c.mode, c.on, c.highlighted);
        EXPECT_EQ (set.fill, c.fill);
        EXPECT_EQ (set.text, c.text);
        EXPECT_EQ (set.hoverTarget, c.hover);
    }
}

TEST_F (BarButtonFixture, PaintsEachRoleInItsColoursIdleHoveredAndToggled)
{
    button.setRoleColours (true);
    button.setClickingTogglesState (true);

    const struct { const char* role; int mode; bool toggled; bool hovered; juce::Colour fill, text; } cases[] = {
        { "clip", 0, false, false, UiPalette::fieldDark, juce::Colours::white },
        { "clip", 1, false, false, tealFill, juce::Colours::white },
        { "clip", 2, false, false, juce::Colours::white, tealFill },
        { "clip", 2, false, true, juce::Colour (0xFF97D4CC), tealFill },
        { "clip", 0, false, true, unlitHover, juce::Colours::white },
        { "manual", -1, false, false, UiPalette::fieldDark, juce::Colours::white },
        { "manual", -1, true, false, pinkFill, juce::Colours::white },
        { "manual", -1, true, true, pinkHoverTarget, juce::Colours::white },
        { "", -1, true, false, tealFill, juce::Colours::white },
        { "", -1, true, true, tealHover, juce::Colours::white },
        { "", -1, false, true, unlitHover, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.role) + " mode " + juce::String (c.mode) + (c.toggled ? " on" : " off")
                      + (c.hovered ? " hovered" : ""));
        // The painted button takes its role and mode from these properties, which are replaced on
        // every row.
        button.getProperties().set ("role", c.role);
        button.getProperties().set ("modeIndex", c.mode);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.animateHoverTo (c.hovered ? 1.0f : 0.0f);
        // Sixteen steps finish the fade in either direction, so the probe sees the end colour and
        // not a blend.
        tick (clock, button, 16);

        EXPECT_EQ (fillPixel(), c.fill);
        // The text is antialiased, so it is matched within a distance of 8 and not exactly.
        EXPECT_LE (colourDistance (textPixel (c.fill), c.text), 8);
    }
}

// Pink hover and white text win even over clip mode 2, whose own set has a white fill and teal
// text.
TEST_F (BarButtonFixture, PinkHoverAndWhiteTextOverrideTheRoleSet)
{
    button.setRoleColours (true);
    button.getProperties().set ("role", "clip");
    button.getProperties().set ("modeIndex", 2);
    button.setPinkHover (true);
    button.setWhiteText (true);
    hoverFully();

    EXPECT_EQ (fillPixel(), UiPalette::pink);
    EXPECT_LE (colourDistance (textPixel (UiPalette::pink), juce::Colours::white), 8);
}

TEST_F (BarButtonFixture, PlainAndAnimatedFills)
{
    // Plain bar: idle grey, dark text, light text once toggled, highlighted or forced.
    EXPECT_EQ (fillPixel(), UiPalette::idleGrey);
    EXPECT_LE (colourDistance (textPixel (UiPalette::idleGrey), UiPalette::textDark), 8);

    button.setHighlighted (true);
    // The fill is unchanged, so only the text colour moves to off-white.
    EXPECT_LE (colourDistance (textPixel (UiPalette::idleGrey), UiPalette::offWhite), 8);
    button.setHighlighted (false);

    // The hover outline is white at the hover amount, one pixel inside the edge.
    hoverFully();
    // The middle of the top edge sits on the outline once the hover is full.
    EXPECT_EQ (paintComponent (button).getPixelAt (64, 0), juce::Colours::white);
    button.setHoverOutline (false);
    // Without the outline, that same top pixel shows the fill.
    EXPECT_EQ (paintComponent (button).getPixelAt (64, 0), UiPalette::idleGrey);

    // Animated fill: bar grey at rest, idle grey fully hovered, no outline.
    button.setHoverOutline (true);
    button.setAnimatedFill (true);
    EXPECT_EQ (paintComponent (button).getPixelAt (64, 0), UiPalette::idleGrey);
    button.animateHoverTo (0.0f);
    tick (clock, button, 16);
    EXPECT_EQ (fillPixel(), UiPalette::barGrey);
}

TEST_F (BarButtonFixture, DisabledColours)
{
    button.setRoleColours (true);
    button.setToggleState (true, juce::dontSendNotification);
    hoverFully();
    button.setEnabled (false);

    // The dimmed fill is drawn over a transparent image, so its alpha of 140 shows through
    // unblended.
    const auto dimmed = fillPixel();
    EXPECT_EQ (dimmed.getAlpha(), 140);
    EXPECT_LE (colourDistance (dimmed, UiPalette::controlDark), 1);

    // Over the dimmed fill, the text's core pixels reach the mid grey.
    juce::Image onBlack (juce::Image::ARGB, 128, 32, true, juce::SoftwareImageType());
    {
        juce::Graphics g (onBlack);
        g.fillAll (UiPalette::controlDark);
        // Drawn on top of the dark fill, the dimmed text blends as it would on screen.
        button.paintEntireComponent (g, true);
    }
    EXPECT_LE (colourDistance (mostDifferentPixel (onBlack, { 30, 8, 68, 16 }, UiPalette::controlDark), UiPalette::midGrey), 8);

    // With this property, the disabled look becomes a barGrey fill with dark text and is not
    // dimmed.
    button.getProperties().set ("tovStateMenuButton", true);
    EXPECT_EQ (fillPixel(), UiPalette::barGrey);
    EXPECT_LE (colourDistance (textPixel (UiPalette::barGrey), UiPalette::textDark), 8);

    // A disabled parent disables the bar too.
    button.setEnabled (true);
    juce::Component parent;
    parent.addAndMakeVisible (button);
    parent.setEnabled (false);
    // The button is enabled and the property is still set, so the disabled parent alone brings the
    // barGrey look.
    EXPECT_EQ (fillPixel(), UiPalette::barGrey);
}

TEST_F (BarButtonFixture, CornersFollowTheirOwnRadiusWithTheLargestSize)
{
    const auto corner = [this] (int x, int y) { return paintComponent (button).getPixelAt (x, y).getAlpha(); };

    // The two top corners are rounded and transparent at their tips, while the square bottom
    // corners stay opaque.
    button.setCornerRadii (12.0f, 12.0f, 0.0f, 0.0f);
    EXPECT_EQ (corner (0, 0), 0);
    EXPECT_EQ (corner (127, 0), 0);
    EXPECT_GE (corner (0, 31), 250);
    EXPECT_GE (corner (127, 31), 250);

    // The single rounded corner uses 12, not its own 6: (3, 3) is still outside it.
    button.setCornerRadii (6.0f, 0.0f, 0.0f, 12.0f);
    // The first and fourth radii round both left corners, which puts the fourth radius at the
    // bottom left.
    EXPECT_EQ (corner (2, 2), 0);
    EXPECT_EQ (corner (2, 29), 0);
    EXPECT_GE (corner (127, 0), 250);
    EXPECT_GE (corner (127, 31), 250);

    button.setCornerRadius (0.0f);
    // A radius of 0 leaves the corner fully opaque and reads back as 0 for all four radii.
    EXPECT_EQ (corner (0, 0), 255);
    EXPECT_EQ (button.getCornerRadii(), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 0.0f }));
}

TEST_F (BarButtonFixture, HoverFadesLinearlyOver250MsTickByTick)
{
    button.mouseEnter (makeMouseEvent (button, { 10.0f, 10.0f }));
    EXPECT_TRUE (button.isAnimating());

    tick (clock, button, 4);
    // Four steps are 64 ms of the 250 ms fade, and four more reach 128/250 = 0.512.
    EXPECT_NEAR (button.getHoverValue(), 64.0f / 250.0f, 1.0e-5f);
    tick (clock, button, 4);
    EXPECT_NEAR (button.getHoverValue(), 128.0f / 250.0f, 1.0e-5f);

    // Reversing mid-way starts from where it is.
    button.mouseExit (makeMouseEvent (button, { 200.0f, 10.0f }));
    tick (clock, button, 1);
    // The fade back scales from the current value: one 16 ms step takes 0.512 down by 16/250 of
    // itself, to about 0.479.
    EXPECT_NEAR (button.getHoverValue(), 0.512f * (1.0f - 16.0f / 250.0f), 1.0e-5f);

    // The sixteen steps since reversing add up to 256 ms, so the value reaches 0 and the animation
    // stops.
    tick (clock, button, 15);
    EXPECT_FLOAT_EQ (button.getHoverValue(), 0.0f);
    EXPECT_FALSE (button.isAnimating());
}

TEST_F (BarButtonFixture, HoverSurvivesTheCounterWrap)
{
    TovUI::ManualUiClock wrapping (0xFFFFFFF0u);
    TovUI::ScopedUiClock useIt (wrapping);

    button.animateHoverTo (1.0f);
    tick (wrapping, button, 1); // crosses zero
    // One 16 ms step across the wrap still counts as 16 ms.
    EXPECT_NEAR (button.getHoverValue(), 16.0f / 250.0f, 1.0e-5f);
}

TEST_F (BarButtonFixture, HoverLockKeepsTheLookUntilReleased)
{
    button.mouseEnter (makeMouseEvent (button, { 10.0f, 10.0f }));
    tick (clock, button, 16);
    // With the lock on, a mouse exit no longer lowers the hover value.
    button.setHoverLock (true);

    button.mouseExit (makeMouseEvent (button, { 200.0f, 10.0f }));
    tick (clock, button, 16);
    EXPECT_FLOAT_EQ (button.getHoverValue(), 1.0f);

    // Releasing the lock while the mouse is away fades out.
    button.setHoverLock (false);
    EXPECT_FALSE (button.isHoverLocked());
    // Once the lock is released with the mouse away, the value fades out over the next steps.
    tick (clock, button, 16);
    EXPECT_FLOAT_EQ (button.getHoverValue(), 0.0f);

    // Locking shows the hovered look without the mouse.
    button.setHoverLock (true);
    tick (clock, button, 16);
    EXPECT_FLOAT_EQ (button.getHoverValue(), 1.0f);
}

TEST_F (BarButtonFixture, RightClickRunsItsCallbackAndNeverClicks)
{
    int rightClicks = 0;
    int clicks = 0;
    button.onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        EXPECT_TRUE (e.mods.isRightButtonDown());
    };
    button.onClick = [&] { ++clicks; };
    button.setClickingTogglesState (true);

    const juce::Point<float> inside { 20.0f, 10.0f };
    button.mouseEnter (makeMouseEvent (button, inside));
    // A right press does not put the button down, so the matching mouse up cannot become a click
    // or toggle it.
    button.mouseDown (makeMouseEvent (button, inside, kiro::test::rightButton(), inside));
    EXPECT_FALSE (button.isDown());
    button.mouseUp (makeMouseEvent (button, inside, {}, inside));

    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    // The next left click is an ordinary click again.
    button.mouseDown (makeMouseEvent (button, inside, kiro::test::leftButton(), inside));
    button.mouseUp (makeMouseEvent (button, inside, {}, inside));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (rightClicks, 1);
    // After the right click, a left press and release clicks and toggles as usual.
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (BarButtonFixture, KeysNeverPressTheButton)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // Return and space are both declined and produce no click.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (clicks, 0);
}

TEST_F (BarButtonFixture, UserClicksAreToldFromToggleChangesInCode)
{
    button.setClickingTogglesState (true);
    std::vector<bool> origins;
    button.onClick = [&] { origins.push_back (button.isUserClick()); };

    // A toggle made in code with a notification still calls onClick, but it reports no user click.
    button.setToggleState (true, juce::sendNotificationSync); // what an attachment does

    const juce::Point<float> inside { 20.0f, 10.0f };
    button.mouseDown (makeMouseEvent (button, inside, kiro::test::leftButton(), inside));
    button.mouseUp (makeMouseEvent (button, inside, {}, inside));

    button.setTriggeredOnMouseDown (true);
    // With triggering on mouse down, the click still counts as a user click.
    button.mouseDown (makeMouseEvent (button, inside, kiro::test::leftButton(), inside));
    button.mouseUp (makeMouseEvent (button, inside, {}, inside));

    // The false comes from the code toggle and the two trues from the mouse clicks. Outside
    // onClick the flag reads false again.
    EXPECT_EQ (origins, (std::vector<bool> { false, true, true }));
    EXPECT_FALSE (button.isUserClick());
}

TEST_F (BarButtonFixture, ButtonDeletedByItsOwnClickIsSafe)
{
    auto owned = std::make_unique<BarButton> ("OK", getMontserratFont (15.0f));
    owned->setBounds (0, 0, 60, 30);
    owned->setVisible (true);
    struct Deleter : juce::Button::Listener
    {
        std::unique_ptr<BarButton>& target;
        explicit Deleter (std::unique_ptr<BarButton>& t) : target (t) {}
        // Destroys the button from inside its own click notification.
        void buttonClicked (juce::Button*) override { target.reset(); }
    } deleter (owned);
    owned->addListener (&deleter);

    // ref dangles once mouseUp returns, so only the owning pointer is checked after the click.
    auto& ref = *owned;
    const juce::Point<float> inside { 20.0f, 10.0f };
    ref.mouseDown (makeMouseEvent (ref, inside, kiro::test::leftButton(), inside));
    ref.mouseUp (makeMouseEvent (ref, inside, {}, inside));
    EXPECT_EQ (owned, nullptr);
}

TEST_F (BarButtonFixture, PresetDisplayShowsTheNameFittedInItsPadding)
{
    button.setBounds (0, 0, 120, 34);
    button.setCornerRadius (0.0f);
    button.getProperties().set ("isPresetDisplay", true);
    button.setButtonText (" Default ");
    button.setWhiteText (true);

    // The name comes from the property, or from the trimmed text; the bar
    // only paints it, so probe that the glyphs stay clear of the edges.
    button.getProperties().set ("presetName", "An Extremely Long Preset Name");
    const auto image = paintComponent (button);
    const auto font = getMontserratFont (15.0f);
    // The space width is rounded up, and the columns before its last one on each edge must show
    // only the fill, so even a long name keeps that padding.
    const auto spaceWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (" ")));

    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < spaceWidth - 1; ++x)
        {
            EXPECT_EQ (image.getPixelAt (x, y), UiPalette::idleGrey);
            // 119 - x mirrors the probe from the right edge of the 120-pixel-wide bar.
            EXPECT_EQ (image.getPixelAt (119 - x, y), UiPalette::idleGrey);
        }
}
