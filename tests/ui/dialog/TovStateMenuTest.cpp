/*
 * Tests TovStateMenu, a column of four BarButton rows: a header row with the given text, then Copy
 * state, Paste state and Reset to default. Clicking a row runs that row's callback and then the
 * close callback. rowOf finds rows by child index, and click drives them with real mouseDown and
 * mouseUp calls. The fixture installs a manual UI clock, so hover animations advance only when a
 * test ticks them, and each callback logs its name. Further tests cover layout in a short menu,
 * the disabled paste row, empty callbacks, callbacks that delete the menu, and snapshots over the
 * background image.
 */
#include "support/Snapshots.h"
#include "ui/dialog/TovStateMenu.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/support/UiClock.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kiro::test::makeMouseEvent;

namespace
{
BarButton& rowOf (TovDialog::TovStateMenu& menu, int index)
{
    // Throws instead of returning null, so a missing row fails the test with a message.
    auto* row = dynamic_cast<BarButton*> (menu.getChildComponent (index));
    if (row == nullptr)
        throw std::runtime_error ("no row " + std::to_string (index));
    return *row;
}

void click (BarButton& row)
{
    // A press and release at the row's centre, like a real click; the release carries no buttons.
    const auto inside = row.getLocalBounds().getCentre().toFloat();
    row.mouseDown (makeMouseEvent (row, inside, kiro::test::leftButton(), inside));
    row.mouseUp (makeMouseEvent (row, inside, {}, inside));
}

/** A menu whose callbacks write what ran into a log. */
struct StateMenuFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
    TovUI::ManualUiClock clock;
    // Makes the manual clock the UI clock for the fixture's lifetime.
    TovUI::ScopedUiClock scopedClock { clock };
    std::vector<juce::String> log;

    std::unique_ptr<TovDialog::TovStateMenu> makeMenu (bool pasteEnabled, const juce::String& header = "Copy A to B")
    {
        // Each callback pushes its name into log, so a test sees which ran and in what order.
        auto logged = [this] (const char* what) { return [this, what] { log.push_back (what); }; };
        auto menu = std::make_unique<TovDialog::TovStateMenu> (header, pasteEnabled, logged ("header"), logged ("copy"),
                                                               logged ("paste"), logged ("reset"), logged ("close"));
        // 128 pixels is exactly four 32-pixel rows.
        menu->setSize (160, 128);
        menu->setVisible (true);
        return menu;
    }
};
} // namespace

TEST_F (StateMenuFixture, FourRowsOf32PixelsStyledAsStateMenuBars)
{
    auto menu = makeMenu (true, "Copy B to A");
    ASSERT_EQ (menu->getNumChildComponents(), 4);
    EXPECT_FALSE (menu->isOpaque());

    // Only the first row's first two corners and the last row's last two are rounded, 12 pixels
    // each, so the four rows read as one rounded shape.
    const struct { const char* text; juce::Rectangle<int> bounds; std::array<float, 4> radii; } rows[] = {
        { "Copy B to A", { 0, 0, 160, 32 }, { 12.0f, 12.0f, 0.0f, 0.0f } },
        { "Copy state", { 0, 32, 160, 32 }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "Paste state", { 0, 64, 160, 32 }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "Reset to default", { 0, 96, 160, 32 }, { 0.0f, 0.0f, 12.0f, 12.0f } },
    };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (rows[i].text);
        auto& row = rowOf (*menu, i);
        EXPECT_EQ (row.getButtonText(), rows[i].text);
        EXPECT_EQ (row.getBounds(), rows[i].bounds);
        EXPECT_EQ (row.getCornerRadii(), rows[i].radii);
        EXPECT_TRUE (row.isVisible());
        EXPECT_TRUE (static_cast<bool> (row.getProperties()["tovStateMenuButton"]));
        EXPECT_TRUE (row.hasWhiteText());
        EXPECT_TRUE (row.hasAnimatedFill());
        EXPECT_FALSE (row.hasRoleColours());
        EXPECT_EQ (row.getTextJustification(), juce::Justification (juce::Justification::centredLeft));
        EXPECT_EQ (row.getTextInset(), 16);
        EXPECT_FLOAT_EQ (row.getFont().getHeight(), 18.0f);
        EXPECT_TRUE (row.isEnabled());
    }
}

TEST_F (StateMenuFixture, ShortMenuGivesOutItsHeightFromTheTop)
{
    auto menu = makeMenu (true);
    // Rows take 32 pixels each from the top until the height runs out: 80 gives 32, 32, 16 and 0,
    // and the height past 128 in the 200 case is left unused.
    const struct { int height; int rowHeights[4]; } cases[] = {
        { 128, { 32, 32, 32, 32 } }, { 80, { 32, 32, 16, 0 } }, { 20, { 20, 0, 0, 0 } }, { 200, { 32, 32, 32, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        menu->setSize (90, c.height);
        int y = 0;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (rowOf (*menu, i).getBounds(), juce::Rectangle<int> (0, y, 90, c.rowHeights[i]));
            y += c.rowHeights[i];
        }
    }
}

TEST_F (StateMenuFixture, EachRowRunsItsCallbackOnceThenTheCloseFunction)
{
    auto menu = makeMenu (true);
    const char* expected[] = { "header", "copy", "paste", "reset" };

    for (int i = 0; i < 4; ++i)
    {
        log.clear();
        click (rowOf (*menu, i));
        // Each row runs its own callback once, then close once.
        EXPECT_EQ (log, (std::vector<juce::String> { expected[i], "close" }));
    }
}

TEST_F (StateMenuFixture, DisabledPasteRowDoesNothing)
{
    auto menu = makeMenu (false);
    auto& paste = rowOf (*menu, 2);
    EXPECT_FALSE (paste.isEnabled());
    for (int i : { 0, 1, 3 })
        EXPECT_TRUE (rowOf (*menu, i).isEnabled());

    click (paste);
    // The disabled row ignores the click, so neither paste nor close runs.
    EXPECT_TRUE (log.empty());

    // Drawn in the state menu's disabled colours: grey bar, dark text.
    const auto image = kiro::test::paintComponent (*menu);
    // Point (150, 80) lies in the paste row, to the right of its text, so it must be bar grey.
    EXPECT_LE (kiro::test::colourDistance (image.getPixelAt (150, 80), UiPalette::barGrey), 2);
    // In the text area, the pixel least like grey must be close to the dark text colour.
    EXPECT_LE (kiro::test::colourDistance (kiro::test::mostDifferentPixel (image, { 16, 70, 90, 20 }, UiPalette::barGrey),
                                           UiPalette::textDark), 40);
}

TEST_F (StateMenuFixture, EmptyCallbacksAreAllowed)
{
    // With every callback empty, clicking each row must do nothing harmful.
    TovDialog::TovStateMenu menu ("Copy A to B", true, {}, {}, {}, {}, {});
    menu.setSize (160, 128);
    for (int i = 0; i < 4; ++i)
        click (rowOf (menu, i));

    int closes = 0;
    TovDialog::TovStateMenu closing ("Copy A to B", true, {}, {}, {}, {}, [&closes] { ++closes; });
    closing.setSize (160, 128);
    // An empty row callback still lets close run.
    click (rowOf (closing, 1));
    EXPECT_EQ (closes, 1);
}

TEST_F (StateMenuFixture, CallbackThatDeletesTheMenuEndsTheClick)
{
    // What happens when a row changes the state the editor shows and the
    // editor drops the menu at once. Run under a sanitiser, any touch of the
    // deleted menu or of the row's own click function shows up here.
    std::unique_ptr<TovDialog::TovStateMenu> menu;
    int closes = 0;
    int resets = 0;
    auto deleteMenu = [&menu] { menu.reset(); };
    menu = std::make_unique<TovDialog::TovStateMenu> ("Copy A to B", true, deleteMenu, deleteMenu, deleteMenu,
                                                      [&resets] { ++resets; }, [&closes] { ++closes; });
    menu->setSize (160, 128);

    // The header callback deletes the menu, so close must not run after it.
    click (rowOf (*menu, 0));
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (closes, 0);

    // A close function that deletes the menu is just as safe.
    menu = std::make_unique<TovDialog::TovStateMenu> ("Copy A to B", true, nullptr, nullptr, nullptr,
                                                      [&resets] { ++resets; }, deleteMenu);
    menu->setSize (160, 128);
    // Reset runs first, and then the close callback deletes the menu.
    click (rowOf (*menu, 3));
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (resets, 1);
}

TEST_F (StateMenuFixture, SnapshotOverTheBackground)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    ASSERT_TRUE (background.isValid());

    // Where the editor's call-out puts the menu: centred under the A button.
    const juce::Point<int> menuPosition { 545, 37 };
    // The margin leaves background visible on every side of the menu.
    constexpr int margin = 24;

    const auto render = [&] (TovDialog::TovStateMenu& menu)
    {
        juce::Image image (juce::Image::ARGB, menu.getWidth() + 2 * margin, menu.getHeight() + 2 * margin, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        // Draws the 832x480 background shifted so that the point where the menu sits lands at the
        // margin.
        g.drawImage (background, juce::Rectangle<float> (static_cast<float> (margin - menuPosition.x),
                                                         static_cast<float> (margin - menuPosition.y), 832.0f, 480.0f));
        g.setOrigin (margin, margin);
        // paintEntireComponent also draws the rows, which paint alone would leave out.
        menu.paintEntireComponent (g, true);
        return image;
    };

    auto fresh = makeMenu (false);
    EXPECT_TRUE (kiro::test::writeSnapshot (render (*fresh), "dialog/state-menu"));

    auto copied = makeMenu (true, "Copy B to A");
    auto& hovered = rowOf (*copied, 2);
    hovered.animateHoverTo (1.0f);
    // Sixteen ticks of the manual clock carry the hover fill to full before the snapshot.
    kiro::test::tick (clock, hovered, 16);
    EXPECT_TRUE (kiro::test::writeSnapshot (render (*copied), "dialog/state-menu-paste-hover"));
}
