/*
 * Renders the plugin's buttons and controls into snapshot images at 200 % over the surroundings
 * they have in the editor, one test per widget family. Each test sets up a widget and drives its
 * hover, toggle, press or enable state. It lets animations settle on the fixture's manual clock
 * and writes one snapshot per state. render places the component at its editor bounds plus a
 * 12-unit margin, over either a crop of the background art or a dark info-panel ground. The
 * fixture holds a ScopedGlobalLookAndFeel and a manual UI clock for every test.
 */
#include "BinaryData.h"
#include "WidgetTestSupport.h"
#include "support/Snapshots.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/TovrinHitboxLNF.h"
#include "ui/panels/PanelStyle.h"
#include "ui/panels/SoftPanel.h"
#include "ui/widgets/BarButton.h"
#include "ui/widgets/PanelToggleHitboxButton.h"
#include "ui/widgets/ScHpfControl.h"
#include "ui/widgets/StyledButton.h"

#include <gtest/gtest.h>

using kiro::test::makeMouseEvent;
using kiro::test::tick;

namespace
{
// Pixels per editor unit; render multiplies each image size by it and scales the graphics to
// match.
constexpr float galleryScale = 2.0f;
constexpr int margin = 12;

enum class Backdrop { art, panel };

/** A component as it sits in the window: over the background art at its
    place in the editor (editorBounds), or over the info panel. Drawn at 200 %
    so that the details can be judged. */
juce::Image render (juce::Component& component, juce::Rectangle<int> editorBounds, Backdrop backdrop)
{
    component.setBounds (editorBounds.withZeroOrigin());
    // Example: a 128 by 32 slot at (56, 64) gives a crop of (44, 52, 152, 56), so the image is 304
    // by 112 pixels.
    const auto crop = editorBounds.expanded (margin);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (crop.getWidth()) * galleryScale),
                       juce::roundToInt (static_cast<float> (crop.getHeight()) * galleryScale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (galleryScale));

    if (backdrop == Backdrop::art)
    {
        // The art is drawn at twice the editor's size.
        const auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
        // Source coordinates are doubled to match the art, while the destination stays in editor
        // units that the scale transform turns into 2x pixels; the slot above reads art pixels
        // (88, 104) to (392, 216).
        g.drawImage (art, 0, 0, crop.getWidth(), crop.getHeight(), crop.getX() * 2, crop.getY() * 2,
                     crop.getWidth() * 2, crop.getHeight() * 2);
    }
    else
    {
        // The info panel's own coordinates are not the editor's: a plain dark
        // ground under the panel, not a random crop of the art.
        g.fillAll (juce::Colour (0xFF17191C));
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = 12.0f;
        // The panel is grown 40 units past the crop on every side, so its edges and corners fall
        // outside the image and only its fill shows behind the component.
        drawPanel (g, crop.withZeroOrigin().toFloat().expanded (40.0f), style);
    }

    // Shifts the component right and down by the margin, matching the crop's growth on the top and
    // left.
    g.setOrigin (margin, margin);
    // The second argument ignores the component's own alpha level, so each widget is drawn at full
    // opacity.
    component.paintEntireComponent (g, true);
    return image;
}

struct GalleryFixture : ::testing::Test
{
    // Members are built in declaration order and destroyed in reverse: scopedClock takes clock by
    // reference, so it must come after it and is released first.
    ScopedGlobalLookAndFeel lookAndFeel;
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };

    template <typename Animated>
    void settle (Animated& component) { tick (clock, component, 20); }

    void write (const juce::Image& image, const juce::String& name)
    {
        EXPECT_TRUE (kiro::test::writeSnapshot (image, "widgets/" + name));
    }

    /** A role-coloured bar of the info or menu panel, configured like the editor does. */
    static std::unique_ptr<BarButton> makePanelButton (const juce::String& text, const juce::String& role, bool whiteText)
    {
        // Each setting mirrors one the editor makes; the role goes in as a component property, and
        // callers pass an empty string for bars with no role.
        auto button = std::make_unique<BarButton> (text, getMontserratFont (15.0f));
        button->setRoleColours (true);
        button->setPinkHover (false);
        button->setCornerRadius (12.0f);
        button->setWhiteText (whiteText);
        button->getProperties().set ("role", role);
        button->setVisible (true);
        return button;
    }

    /** idle, hovered and (when it has one) toggled: three snapshots of one bar. */
    void writeStates (BarButton& button, juce::Rectangle<int> bounds, Backdrop backdrop, const juce::String& name,
                      bool withToggled)
    {
        write (render (button, bounds, backdrop), "barbutton-" + name + "-idle");

        button.animateHoverTo (1.0f);
        settle (button);
        write (render (button, bounds, backdrop), "barbutton-" + name + "-hovered");
        // Hover returns to 0 and settles before the toggled snapshot, so that snapshot shows the
        // toggle alone and the button is left idle for the caller.
        button.animateHoverTo (0.0f);
        settle (button);

        if (withToggled)
        {
            button.setToggleState (true, juce::dontSendNotification);
            write (render (button, bounds, backdrop), "barbutton-" + name + "-toggled");
            button.setToggleState (false, juce::dontSendNotification);
        }
    }
};
} // namespace

TEST_F (GalleryFixture, BarButtonRoles)
{
    const juce::Rectangle<int> panelSlot (56, 64, 128, 32);

    // The limiter switch: its colours follow the mode, not the toggle.
    const char* modeTexts[] = { "OFF", "SAFE", "AGGRO" };
    // One button per mode, with modeIndex passed as a property; no toggled snapshot is taken
    // because the colours follow the mode.
    for (int mode = 0; mode < 3; ++mode)
    {
        auto safe = makePanelButton (modeTexts[mode], "clip", false);
        safe->getProperties().set ("modeIndex", mode);
        writeStates (*safe, panelSlot, Backdrop::panel, "clip-" + juce::String (modeTexts[mode]).toLowerCase(), false);
    }

    auto dualMono = makePanelButton ("DUAL MONO", {}, false);
    // writeStates sets the toggle directly when withToggled is true, so the manual and plain bars
    // also get a toggled snapshot even though only this bar toggles on click.
    dualMono->setClickingTogglesState (true);
    writeStates (*dualMono, panelSlot, Backdrop::panel, "toggle", true);

    auto manual = makePanelButton ("MANUAL", "manual", false);
    writeStates (*manual, panelSlot, Backdrop::panel, "manual", true);

    // Dialog buttons: white text, role colours with the pink hover.
    auto confirm = makePanelButton ("SAVE", {}, true);
    confirm->setFont (getMontserratFont (16.0f));
    confirm->setPinkHover (true);
    writeStates (*confirm, { 40, 200, 120, 36 }, Backdrop::panel, "dialog", false);

    // State-menu rows: animated fill, white text; the paste row disabled.
    auto row = std::make_unique<BarButton> ("Copy state", getMontserratFont (18.0f));
    row->setWhiteText (true);
    row->setAnimatedFill (true);
    row->setCornerRadius (0.0f);
    row->getProperties().set ("tovStateMenuButton", true);
    row->setVisible (true);
    writeStates (*row, { 600, 60, 160, 32 }, Backdrop::art, "statemenu", false);
    // writeStates left hover at 0, so this last snapshot shows only the disabled look with the
    // paste row's text.
    row->setButtonText ("Paste state");
    row->setEnabled (false);
    write (render (*row, { 600, 60, 160, 32 }, Backdrop::art), "barbutton-statemenu-disabled");

    // A plain bar with its white hover outline.
    BarButton plain ("PLAIN", getMontserratFont (15.0f));
    plain.setVisible (true);
    writeStates (plain, panelSlot, Backdrop::panel, "plain", true);
}

TEST_F (GalleryFixture, BarButtonHeaderRow)
{
    // The header as the editor builds it: animated fill, no outline.
    struct ButtonCase { const char* text; juce::Rectangle<int> bounds; std::array<float, 4> radii; float fontHeight; bool white; };
    const ButtonCase cases[] = {
        { "<", { 172, 15, 34, 34 }, { 12, 0, 0, 12 }, 18.0f, true },
        { " Default ", { 206, 15, 356, 34 }, { 0, 0, 0, 0 }, 17.0f, true },
        { ">", { 562, 15, 34, 34 }, { 0, 12, 12, 0 }, 18.0f, true },
        { "A", { 608, 15, 34, 34 }, { 12, 0, 0, 12 }, 18.0f, false },
        { "B", { 642, 15, 34, 34 }, { 0, 12, 12, 0 }, 18.0f, false },
        { "+", { 688, 15, 34, 34 }, { 12, 12, 12, 12 }, 23.0f, false },
        { "BYP", { 734, 15, 50, 34 }, { 12, 12, 12, 12 }, 18.0f, false },
    };

    // Spans from the left edge of < at x 172 to the right edge of BYP at 734 + 50 = 784, so its
    // width is 612.
    const juce::Rectangle<int> row (172, 15, 612, 34);
    juce::Component header;
    header.setVisible (true);
    std::vector<std::unique_ptr<BarButton>> buttons;

    for (const auto& buttonCase : cases)
    {
        auto button = std::make_unique<BarButton> (buttonCase.text, getMontserratFont (buttonCase.fontHeight));
        button->setWhiteText (buttonCase.white);
        button->setAnimatedFill (true);
        button->setHoverOutline (false);
        const auto [tl, tr, br, bl] = buttonCase.radii;
        button->setCornerRadii (tl, tr, br, bl);
        // Editor bounds become header-local: < lands at (0, 0), Default at (34, 0) and BYP at
        // (562, 0).
        button->setBounds (buttonCase.bounds - row.getPosition());
        header.addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    auto& presetBar = *buttons[1];
    presetBar.getProperties().set ("isPresetDisplay", true);
    presetBar.getProperties().set ("presetName", "Default");
    buttons[3]->setHighlighted (true); // slot A active

    write (render (header, row, Backdrop::art), "barbutton-header-idle");

    presetBar.animateHoverTo (1.0f);
    buttons[6]->setToggleState (true, juce::dontSendNotification); // bypassed
    settle (presetBar);
    write (render (header, row, Backdrop::art), "barbutton-header-hovered");

    presetBar.getProperties().set ("presetName", "A Very Long Preset Name For The Mix Bus Glue Compressor");
    write (render (header, row, Backdrop::art), "barbutton-preset-long");

    presetBar.animateHoverTo (0.0f);
    settle (presetBar);
    presetBar.setEnabled (false);
    presetBar.setButtonText (" A Very Long Preset Name For The Mix Bus Glue Compressor ");
    write (render (header, row, Backdrop::art), "barbutton-preset-disabled");
}

TEST_F (GalleryFixture, StyledButtonLooks)
{
    const juce::Rectangle<int> slot (544, 128, 64, 32);
    StyledButton knee ("SOFT");
    knee.setVisible (true);
    knee.setClickingTogglesState (true);

    write (render (knee, slot, Backdrop::art), "styledbutton-light");

    knee.mouseEnter (makeMouseEvent (knee, { 10.0f, 10.0f }));
    // The image is discarded; this render only paints the button once between the event and
    // settling, a step repeated before each settled snapshot below.
    render (knee, slot, Backdrop::art);
    settle (knee);
    write (render (knee, slot, Backdrop::art), "styledbutton-light-hovered");

    knee.mouseDown (makeMouseEvent (knee, { 10.0f, 10.0f }, kiro::test::leftButton(), { 10.0f, 10.0f }));
    render (knee, slot, Backdrop::art);
    settle (knee);
    write (render (knee, slot, Backdrop::art), "styledbutton-pressed");

    knee.mouseUp (makeMouseEvent (knee, { 10.0f, 10.0f }, {}, { 10.0f, 10.0f }));
    knee.mouseExit (makeMouseEvent (knee, { 200.0f, 10.0f }));
    // The press and release toggled the button through clickingTogglesState; if they did not, the
    // assertion stops the test before the dark snapshots.
    ASSERT_TRUE (knee.getToggleState());
    render (knee, slot, Backdrop::art);
    settle (knee);
    write (render (knee, slot, Backdrop::art), "styledbutton-dark");

    knee.mouseEnter (makeMouseEvent (knee, { 10.0f, 10.0f }));
    render (knee, slot, Backdrop::art);
    settle (knee);
    write (render (knee, slot, Backdrop::art), "styledbutton-dark-hovered");
}

TEST_F (GalleryFixture, ScHpfPill)
{
    const juce::Rectangle<int> slot (56, 144, 128, 32);
    float hz = 0.0f;
    ScHpfControl control;
    // The getter and setter share hz with the test, so assigning hz below is what the control
    // reads as its frequency; the other two callbacks do nothing.
    control.setCallbacks ([&hz] { return hz; }, [&hz] (float value) { hz = value; }, [] {}, [] {});

    write (render (control, slot, Backdrop::panel), "schpf-off");

    hz = 120.0f;
    settle (control);
    write (render (control, slot, Backdrop::panel), "schpf-on");

    control.mouseEnter (makeMouseEvent (control, { 10.0f, 10.0f }));
    settle (control);
    write (render (control, slot, Backdrop::panel), "schpf-on-hovered");

    // Half-way through the cross-fade to OFF.
    control.mouseExit (makeMouseEvent (control, { 300.0f, 10.0f }));
    settle (control);
    control.setFrequency (0.0f);
    // A count of 8 instead of the 20 in settle stops the cross-fade part-way.
    tick (clock, control, 8);
    write (render (control, slot, Backdrop::panel), "schpf-fading");
}

TEST_F (GalleryFixture, LogoHitboxGlow)
{
    TovDialog::TovrinHitboxLNF hitboxLookAndFeel;
    PanelToggleHitboxButton hitbox;
    hitbox.setLookAndFeel (&hitboxLookAndFeel);
    hitbox.setVisible (true);
    hitbox.animateHoverTo (1.0f);
    settle (hitbox);
    write (render (hitbox, { 32, 0, 128, 64 }, Backdrop::art), "hitbox-hovered");
    // Clears the button's look-and-feel before either local is destroyed.
    hitbox.setLookAndFeel (nullptr);
}
