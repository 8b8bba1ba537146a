/*
 * Tests StyledButton's colour choice and its fades by stepping a hand-driven UI clock and painting
 * the button into an image. The fixture installs a look-and-feel and a manual clock, then builds
 * the button, so fade timing depends only on calls to tick. The tests cover the target colours for
 * each state, a smoothstep toggle fade, hover fades that reverse from where they are, the inverted
 * toggle look, and telling user clicks apart from clicks made by a parameter attachment.
 */
#include "WidgetTestSupport.h"
#include "support/MessageLoop.h"
#include "support/ParameterHost.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/widgets/StyledButton.h"

#include <gtest/gtest.h>

#include <vector>

using kiro::test::makeMouseEvent;
using kiro::test::paintComponent;
using kiro::test::tick;

namespace
{
struct StyledButtonFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
    TovUI::ManualUiClock clock;
    // Members are built in declaration order, so the clock is installed before the button exists
    // and is removed only after the button is destroyed.
    TovUI::ScopedUiClock scopedClock { clock };
    StyledButton button { "SOFT" };

    StyledButtonFixture()
    {
        button.setBounds (0, 0, 64, 32);
        button.setVisible (true);
        // Clicks flip the toggle state, which the attachment test relies on when a mouse click
        // turns the button from on to off.
        button.setClickingTogglesState (true);
    }

    // Paints the whole button afresh and reads a pixel near its left edge at mid-height, a point
    // these tests treat as showing the background colour.
    juce::Colour backgroundPixel() { return paintComponent (button).getPixelAt (4, 16); }
};

// 255 - (255 - c) / 1.35, truncated, for each channel of FF193949.
const juce::Colour brightenedDark (0xFF546C78);
} // namespace

TEST_F (StyledButtonFixture, TargetColours)
{
    const auto white = juce::Colours::white;
    // Each row gives invert, on, highlighted and down, then the expected background and text. A
    // highlighted press gives teal whether the button is on or off, and inverting swaps the light
    // and dark looks.
    const struct { bool invert, on, highlighted, down; juce::Colour background, text; } cases[] = {
        { false, false, false, false, UiPalette::buttonLight, UiPalette::buttonDark },
        { false, false, true, false, UiPalette::skyBlue, UiPalette::buttonDark },
        { false, true, false, false, UiPalette::buttonDark, white },
        { false, true, true, false, brightenedDark, white },
        { false, true, true, true, UiPalette::teal, white },
        { false, false, true, true, UiPalette::teal, UiPalette::buttonDark },
        { true, true, false, false, UiPalette::buttonLight, UiPalette::buttonDark }, // inverted: light while on
        { true, false, false, false, UiPalette::buttonDark, white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.invert ? "inverted " : "") + (c.on ? "on" : "off") + (c.highlighted ? " hovered" : "")
                      + (c.down ? " down" : ""));
        // The fixture's button is reused across iterations, so every case sets the invert property
        // again rather than inheriting the previous row's value.
        button.getProperties().set ("invertToggleVisual", c.invert);
        button.setToggleState (c.on, juce::dontSendNotification);
        // Asks for the target colours directly, with no paint or fade involved, so each case
        // checks the state-to-colour mapping alone.
        const auto colours = button.computeTargetColours (c.highlighted, c.down);
        EXPECT_EQ (colours.background, c.background);
        EXPECT_EQ (colours.text, c.text);
    }
}

TEST_F (StyledButtonFixture, FirstPaintShowsFinalColoursThenTogglesFadeWithSmoothstep)
{
    button.setToggleState (true, juce::dontSendNotification);
    // The first paint jumps straight to the target colour, so no fade is running afterwards.
    EXPECT_EQ (backgroundPixel(), UiPalette::buttonDark);
    EXPECT_FALSE (button.isAnimating());

    button.setToggleState (false, juce::dontSendNotification);
    // The fade starts at the next paint, so this paint still shows the old dark colour.
    EXPECT_EQ (backgroundPixel(), UiPalette::buttonDark); // the fade starts at this paint
    EXPECT_TRUE (button.isAnimating());

    // Four 16 ms ticks are 64 ms of a 250 ms fade: s = 0.256, and smoothstep gives 0.256² × (3 −
    // 0.512) ≈ 0.163.
    tick (clock, button, 4); // 64 ms: s = 0.256
    const float s = 64.0f / 250.0f;
    const float eased = s * s * (3.0f - 2.0f * s);
    EXPECT_EQ (button.getCurrentColours().background, juce::Colour (UiPalette::buttonDark).interpolatedWith (UiPalette::buttonLight, eased));
    EXPECT_EQ (button.getCurrentColours().text, juce::Colours::white.interpolatedWith (UiPalette::buttonDark, eased));

    // Twelve more ticks bring the total to 256 ms, past 250 ms, so the fade must have ended on its
    // exact target colours.
    tick (clock, button, 12);
    EXPECT_EQ (button.getCurrentColours().background, UiPalette::buttonLight);
    EXPECT_EQ (button.getCurrentColours().text, UiPalette::buttonDark);
    EXPECT_FALSE (button.isAnimating());
    EXPECT_EQ (backgroundPixel(), UiPalette::buttonLight);
}

TEST_F (StyledButtonFixture, HoverFadesToSkyBlueAndReversesFromWhereItIs)
{
    // The first paint settles the button at its resting colour, so the hover fade starts from
    // buttonLight.
    paintComponent (button);
    button.mouseEnter (makeMouseEvent (button, { 10.0f, 10.0f }));
    paintComponent (button);
    // After 128 ms the background must lie strictly between the two colours.
    tick (clock, button, 8); // 128 ms
    const auto midway = button.getCurrentColours().background;
    EXPECT_NE (midway, UiPalette::buttonLight);
    EXPECT_NE (midway, UiPalette::skyBlue);

    button.mouseExit (makeMouseEvent (button, { 100.0f, 10.0f }));
    paintComponent (button);
    // Leaving mid-fade reverses from the current colour, so the paint just after exit shows the
    // same background.
    EXPECT_EQ (button.getCurrentColours().background, midway); // no jump
    // Sixteen ticks are 256 ms, enough for a full fade back.
    tick (clock, button, 16);
    EXPECT_EQ (button.getCurrentColours().background, UiPalette::buttonLight);
}

TEST_F (StyledButtonFixture, InvertedButtonLooksLightWhileOn)
{
    button.getProperties().set ("invertToggleVisual", true);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (backgroundPixel(), UiPalette::buttonLight);
}

TEST_F (StyledButtonFixture, AttachmentChangesAreNotUserClicks)
{
    kiro::test::ParameterHost host;
    auto& parameter = host.parameter ("kneeHard");
    std::vector<bool> origins;
    // Records, for each click, whether the button counts it as a user click.
    button.onClick = [&] { origins.push_back (button.isUserClick()); };

    juce::ButtonParameterAttachment attachment (parameter, button);
    // The attachment turns the button on with a programmatic click, which must record false.
    parameter.setValueNotifyingHost (1.0f); // automation: the attachment clicks the button
    EXPECT_TRUE (button.getToggleState());

    const juce::Point<float> inside { 20.0f, 10.0f };
    // A left-button press and a release with no buttons at the same point form one mouse click. It
    // toggles the button off and writes 0 to the parameter.
    button.mouseDown (makeMouseEvent (button, inside, kiro::test::leftButton(), inside));
    button.mouseUp (makeMouseEvent (button, inside, {}, inside));

    // The automation click comes first and the mouse click second.
    EXPECT_EQ (origins, (std::vector<bool> { false, true }));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.0f); // the user's click still writes the parameter

    // Return on a focused button clicks it through the message queue.
    EXPECT_TRUE (static_cast<juce::Component&> (button).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The key press only queues the click, so the messages must be pumped before it reaches
    // onClick.
    kiro::test::pumpMessages (20);
    EXPECT_EQ (origins, (std::vector<bool> { false, true, true }));
    EXPECT_FLOAT_EQ (parameter.getValue(), 1.0f);
    // Once the queued click has been handled, the user-click flag reads false again.
    EXPECT_FALSE (button.isUserClick());
}
