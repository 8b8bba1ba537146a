#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    // The scale menu in design pixels: its button sits in the content's
    // bottom-right corner, the menu right of x 712 and above the bottom edge.
    const juce::Point<int> resizeButton { 832 - 36 + 14, 480 - 34 + 14 };
    constexpr juce::uint32 menuColour = 0xff383838;

    /** A point on the right of row `index` of a menu with `rows` rows, clear of its text. */
    juce::Point<int> menuRow (int index, int rows)
    {
        const auto top = 480 - 8 - (rows * 32 + 8);
        return { 712 + 70, top + 4 + 32 * index + 16 };
    }

    class Scale : public PluginInWindow
    {
    protected:
        bool menuShowsRows (int rows) const
        {
            const auto image = window->capture();
            const auto at = [&] (juce::Point<int> design)
            { return image.getPixelAt ((int) ((float) design.x * window->scale()), (int) ((float) design.y * window->scale())); };

            const auto firstRowIsMenu = isNearColour (at (menuRow (0, rows)), menuColour);
            const auto aboveIsMenu = isNearColour (at (menuRow (0, rows) - juce::Point<int> { 0, 32 }), menuColour);
            return firstRowIsMenu && ! aboveIsMenu;
        }

        void openMenu (int expectedRows)
        {
            // The button does nothing until the window's size has been confirmed
            // (two timer ticks after opening): try again a few times.
            auto shown = false;
            for (int attempt = 0; attempt < 5 && ! shown; ++attempt)
            {
                window->clickAt (resizeButton);
                shown = waitUntil ([&] { return menuShowsRows (expectedRows); }, 1500);
            }

            if (! shown)
                saveFailureImage (window->capture(), "scale-menu");
            ASSERT_TRUE (shown) << "no menu of " << expectedRows << " rows";
        }
    };

    using SmallScreen = Scale;
} // namespace

TEST_F (Scale, FirstOpenWritesNothingAChosenStepIsStoredOnceShownAndComesBack)
{
    openWindow();
    moveMouseAway();
    pump (400);
    EXPECT_FALSE (config.settingsFile().exists());
    screen::save (window->capture(), "editor-100");

    openMenu (4);
    pump (300); // the end of the fade
    screen::save (window->capture(), "scale-menu");

    window->clickAt (menuRow (2, 4));
    ASSERT_TRUE (waitForPluginSize ({ 1248, 720 }));
    ASSERT_TRUE (waitUntil ([&] { return storedPercent (config.settingsFile()) == 150; }));
    moveMouseAway();
    pump (400);
    screen::save (window->capture(), "editor-150");

    closeWindow();
    openWindow ({ 1248, 720 });

    // Back to 100 %: the menu works at any scale.
    openMenu (4);
    window->clickAt (menuRow (1, 4));
    ASSERT_TRUE (waitForPluginSize ({ 832, 480 }));
    EXPECT_TRUE (waitUntil ([&] { return storedPercent (config.settingsFile()) == 100; }));
}

TEST_F (Scale, AStoredValueOutsideTheStepsOpensAt100AndStaysInTheFile)
{
    writeStoredPercent (config.settingsFile(), 120);
    const auto before = config.settingsFile().loadFileAsString();

    openWindow ({ 832, 480 });
    pump (800);

    EXPECT_EQ (config.settingsFile().loadFileAsString(), before);
}

TEST_F (Scale, AHostThatRefusesTheSizeGetsTheOldOneAgainAndNothingIsStored)
{
    openWindow ({ 832, 480 }, true);
    moveMouseAway();
    pump (300);
    const auto atOpen = window->capture();

    openMenu (4);
    window->clickAt (menuRow (2, 4));
    ASSERT_TRUE (waitUntil ([&] { return ! window->getRefusedSizes().empty(); }));
    EXPECT_EQ (window->getRefusedSizes().front(), juce::Rectangle<int> (0, 0, 1248, 720));
    moveMouseAway();

    // The plug-in draws at 150 % into the old window until it gives the size up
    // and asks for the old one again: then the whole editor shows as at the start.
    const auto pixels = atOpen.getWidth() * atOpen.getHeight();
    juce::Image pending;
    ASSERT_TRUE (waitUntil ([&]
    {
        pending = window->capture();
        return countDifferentPixels (pending, atOpen) > pixels / 4;
    }, 1000));
    screen::save (pending, "refused-resize-pending");

    const auto settled = waitUntil ([&] { return countDifferentPixels (window->capture(), atOpen) < pixels / 100; }, 5000);
    screen::save (window->capture(), "refused-resize");
    ASSERT_TRUE (settled) << countDifferentPixels (window->capture(), atOpen);
    EXPECT_EQ (window->pluginWindowBounds().getWidth(), 832);

    pump (800);
    EXPECT_FALSE (config.settingsFile().exists()) << config.settingsFile().loadFileAsString();
    EXPECT_EQ (window->getRefusedSizes().size(), 1u);
}

TEST_F (SmallScreen, TheMenuListsOnlyTheStepsThatFitAndAStoredLargerStepOpensSmaller)
{
    // 1280 x 800: 1248 x 720 fits inside the margins, 1664 x 960 does not.
    writeStoredPercent (config.settingsFile(), 200);
    const auto before = config.settingsFile().loadFileAsString();

    openWindow ({ 1248, 720 }, false, { 0, 0 });
    pump (600);
    EXPECT_EQ (config.settingsFile().loadFileAsString(), before);

    openMenu (3);
    pump (300);
    screen::save (window->capture(), "scale-menu-small-screen");

    window->clickAt (menuRow (1, 3));
    ASSERT_TRUE (waitForPluginSize ({ 832, 480 }));
    EXPECT_TRUE (waitUntil ([&] { return storedPercent (config.settingsFile()) == 100; }));
}
} // namespace kiro::e2e
