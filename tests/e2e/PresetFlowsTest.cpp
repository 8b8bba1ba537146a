#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    // The preset browser drops down under the header: rows of 28 pixels from
    // y 59 across the width of the preset bar with its two step buttons.
    juce::Point<int> browserRow (int index) { return { 384, 55 + 4 + 28 * index + 14 }; }

    // The state menu opens under the slot button: a title row, then copy,
    // paste and reset, 32 pixels each.
    juce::Point<int> stateMenuRow (const char* slotButton, int index)
    {
        return { designPointOf (slotButton).x, 37 + 32 * index + 16 };
    }

    class PresetFlows : public PluginWindowWithKeyboard
    {
    protected:
        void SetUp() override
        {
            PluginWindowWithKeyboard::SetUp();
            if (! HasFatalFailure())
                withoutMenus = window->capture();
        }

        /** Waits until at least a tenth of an area of the window looks different. */
        bool waitForChangeIn (juce::Rectangle<int> area, const juce::Image& before, int timeoutMs = 3000)
        {
            const auto pixels = area.getWidth() * area.getHeight();
            return waitUntil ([&]
            {
                return countDifferentPixels (window->capture().getClippedImage (area), before.getClippedImage (area)) > pixels / 10;
            }, timeoutMs);
        }

        /** Opens the browser from the preset bar and waits until it shows. */
        void openBrowser()
        {
            // A click right after the browser closed is ignored for a moment: try again.
            const auto before = window->capture();
            auto shown = false;
            for (int attempt = 0; attempt < 4 && ! shown; ++attempt)
            {
                window->click ("presetBar");
                shown = waitForChangeIn ({ 172, 59, 424, 112 }, before, 1500);
            }
            ASSERT_TRUE (shown) << "no preset browser";
            pump (350);
        }

        /** Opens the slot's state menu once the previous one has gone. A menu
            fades out after its row is chosen and stays modal until it has
            gone, so a right click meanwhile only dismisses it: try again. */
        void openStateMenu (const char* slotButton)
        {
            const juce::Rectangle<int> area { designPointOf (slotButton).x - 80, 52, 160, 110 };
            const auto withoutMenu = withoutMenus.getClippedImage (area);
            ASSERT_TRUE (waitUntil ([&]
            {
                return countDifferentPixels (window->capture().getClippedImage (area), withoutMenu) < area.getWidth() * area.getHeight() / 100;
            })) << "the previous state menu stays";

            auto shown = false;
            for (int attempt = 0; attempt < 3 && ! shown; ++attempt)
            {
                input::rightClick (window->toScreen (designPointOf (slotButton)));
                shown = waitForChangeIn (area, withoutMenus, 1500);
            }
            ASSERT_TRUE (shown) << "no state menu";
            pump (350);
        }

        /** Clicks a browser row that opens a dialog and waits until the dialog shows. */
        void clickRowForDialog (int row)
        {
            ASSERT_TRUE (tryClickRowForDialog (row)) << "no dialog";
        }

        bool tryClickRowForDialog (int row)
        {
            const auto before = window->capture();
            window->clickAt (browserRow (row));
            if (! waitForChangeIn ({ 100, 130, 632, 190 }, before))
                return false;
            pump (300);
            return true;
        }

        /** Opens the browser and picks a row that opens a dialog. While the
            previous dialog is still fading out of the window, the pick can
            close the browser without a dialog: then try again. */
        void openBrowserAndPickDialogRow (int row)
        {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                openBrowser();
                if (HasFatalFailure() || tryClickRowForDialog (row))
                    return;
                pump (500);
            }
            FAIL() << "no dialog from browser row " << row;
        }

        /** Presses Return until the condition holds: a Return that comes
            before the next dialog is ignored by the editor. */
        static bool confirmUntil (const std::function<bool()>& condition)
        {
            for (int attempt = 0; attempt < 6; ++attempt)
            {
                input::key ("Return");
                if (waitUntil (condition, 800))
                    return true;
            }
            return false;
        }

        std::vector<float> allValues() const
        {
            std::vector<float> values;
            for (auto* p : plugin.get().getParameters())
                values.push_back (p->getValue());
            return values;
        }

        juce::Array<juce::File> userPresets() const
        {
            return config.makerFolder().getChildFile ("KIRO/Presets/User").findChildFiles (juce::File::findFiles, true);
        }

        juce::Image withoutMenus; // the window as it opened, for telling when a menu has gone

        void dragThresholdBy (int pixelsUp)
        {
            const auto knob = designPointOf ("thresholdKnob");
            input::drag (window->toScreen (knob), window->toScreen (knob - juce::Point<int> { 0, pixelsUp }));
        }
    };
} // namespace

TEST_F (PresetFlows, SaveOverwriteAndDeleteThroughTheBrowserWithTheFilesOnDisk)
{
    openBrowser();
    screen::save (window->capture(), "preset-browser");

    // Fold the factory folder: the two actions follow its header.
    const auto unfolded = window->capture();
    window->clickAt (browserRow (0));
    ASSERT_TRUE (waitForChangeIn ({ 172, 87, 424, 56 }, unfolded));
    clickRowForDialog (2); // Save Preset
    screen::save (window->capture(), "save-dialog");

    // Typing into the name field changes no parameter, though b and m are shortcuts.
    const auto values = allValues();
    input::key ("ctrl+a");
    input::type ("Bass b m");
    pump (300);
    EXPECT_EQ (allValues(), values);

    input::key ("Return");
    ASSERT_TRUE (waitUntil ([&] { return userPresets().size() == 1; })) << userPresets().size();
    const auto file = userPresets().getFirst();
    EXPECT_TRUE (file.getFileNameWithoutExtension() == "Bass b m") << file.getFullPathName();
    const auto saved = file.loadFileAsString();

    // Overwrite: the same name again after a change, confirmed.
    // The name dialog fades out first: drag again until the knob answers.
    auto moved = false;
    for (int attempt = 0; attempt < 4 && ! moved; ++attempt)
    {
        dragThresholdBy (50);
        moved = waitUntil ([&] { return allValues() != values; }, 1000);
    }
    ASSERT_TRUE (moved);
    openBrowserAndPickDialogRow (4); // FACTORY, USER, Bass b m, separator, Save Preset
    ASSERT_FALSE (HasFatalFailure());
    // The offered name is the current preset's; then OVERWRITE.
    ASSERT_TRUE (confirmUntil ([&] { return file.loadFileAsString() != saved; }));
    EXPECT_EQ (userPresets().size(), 1);

    // Delete the current preset, confirmed.
    openBrowserAndPickDialogRow (5); // Delete Current Preset
    ASSERT_FALSE (HasFatalFailure());
    screen::save (window->capture(), "delete-question");
    ASSERT_TRUE (confirmUntil ([&] { return ! file.exists(); }));
    EXPECT_TRUE (userPresets().isEmpty());
}

TEST_F (PresetFlows, ARowUnderTheMouseShowsTheGreyHoverPill)
{
    openBrowser();

    // Row 2 is the first factory preset after Default (row 1, the current
    // one with its dark pill); the point lies right of its name.
    const auto point = juce::Point<int> { 520, browserRow (2).y };
    moveMouseAway();
    pump (200);
    const auto background = window->capture().getPixelAt (point.x, point.y);

    // The list notices the mouse by its moves: two small steps onto the row.
    input::moveTo (window->toScreen (point + juce::Point<int> { 0, -4 }));
    input::moveTo (window->toScreen (point + juce::Point<int> { 0, 4 }));

    // The hover colour at alpha 0xD9 over whatever lay there.
    const auto expected = background.overlaidWith (juce::Colour (0xd98e8e8e));
    juce::Colour pill;
    const auto shown = waitUntil ([&]
    {
        pill = window->capture().getPixelAt (point.x, point.y);
        return isNearColour (pill, expected.getARGB(), 10);
    }, 3000);

    screen::save (window->capture(), "preset-browser-hover");
    EXPECT_TRUE (shown) << "the pill is " << pill.toDisplayString (false) << " over " << background.toDisplayString (false)
                        << ", not " << expected.toDisplayString (false);
}

TEST_F (PresetFlows, ShiftArrowsStepThroughThePresetsAndPlainArrowsDoNot)
{
    const auto atDefault = allValues();

    input::key ("shift+Right");
    ASSERT_TRUE (waitUntil ([&] { return allValues() != atDefault; }));
    const auto atNext = allValues();

    input::key ("Right Left");
    pump (300);
    EXPECT_EQ (allValues(), atNext);

    // Back and forth: the next preset's values come back exactly.
    input::key ("shift+Left");
    ASSERT_TRUE (waitUntil ([&] { return allValues() != atNext; }));
    input::key ("shift+Right");
    EXPECT_TRUE (waitUntil ([&] { return allValues() == atNext; }));
}

TEST_F (PresetFlows, TheStateMenuCopiesPastesAndResetsASlot)
{
    const auto defaults = allValues();
    dragThresholdBy (60);
    const auto changed = allValues();
    ASSERT_NE (changed, defaults);

    openStateMenu ("slotAButton");
    screen::save (window->capture(), "state-menu");
    window->clickAt (stateMenuRow ("slotAButton", 1)); // Copy state
    pump (400);

    window->click ("slotBButton");
    pump (300);
    openStateMenu ("slotBButton");
    window->clickAt (stateMenuRow ("slotBButton", 2)); // Paste state
    ASSERT_TRUE (waitUntil ([&] { return allValues() == changed; }));

    openStateMenu ("slotBButton");
    window->clickAt (stateMenuRow ("slotBButton", 3)); // Reset to default
    EXPECT_TRUE (waitUntil ([&] { return allValues() == defaults; }));
}
} // namespace kiro::e2e
