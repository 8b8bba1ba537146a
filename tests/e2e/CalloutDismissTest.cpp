#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    enum class Callout { presetBrowser, stateMenu };
    enum class Dismissal { clickOutside, escape, openingClickAgain };

    struct Case
    {
        Callout callout;
        Dismissal dismissal;
        const char* name;
    };

    // Every way out of the two call-outs that chooses nothing.
    constexpr Case cases[] {
        { Callout::presetBrowser, Dismissal::clickOutside, "preset browser, click outside" },
        { Callout::presetBrowser, Dismissal::escape, "preset browser, Escape" },
        { Callout::presetBrowser, Dismissal::openingClickAgain, "preset browser, preset bar again" },
        { Callout::stateMenu, Dismissal::clickOutside, "state menu, click outside" },
        { Callout::stateMenu, Dismissal::escape, "state menu, Escape" },
        { Callout::stateMenu, Dismissal::openingClickAgain, "state menu, right click on A again" },
    };

    // Design-pixel areas below the header that only the call-out covers: the
    // browser drops down under the preset bar, the state menu under slot A.
    const juce::Rectangle<int> browserArea { 172, 59, 424, 112 };
    const juce::Rectangle<int> stateMenuArea { 625 - 80, 52, 160, 110 };

    class CalloutDismiss : public PluginInWindow
    {
    protected:
        juce::Image captureDesign (juce::Rectangle<int> area) const
        {
            return screen::capture ({ window->toScreen (area.getPosition()), window->toScreen (area.getBottomRight()) });
        }

        /** Waits until the area looks like the reference again, or until a tenth of it no longer does. */
        bool waitForArea (juce::Rectangle<int> area, const juce::Image& reference, bool same, int timeoutMs = 3000) const
        {
            const auto pixels = reference.getWidth() * reference.getHeight();
            return waitUntil ([&]
            {
                const auto different = countDifferentPixels (captureDesign (area), reference);
                return same ? different < pixels / 100 : different > pixels / 10;
            }, timeoutMs);
        }

        void open (Callout callout) const
        {
            if (callout == Callout::presetBrowser)
                window->click ("presetBar");
            else
                input::rightClick (window->toScreen (designPointOf ("slotAButton")));
        }

        void dismiss (const Case& c) const
        {
            switch (c.dismissal)
            {
                case Dismissal::clickOutside: window->clickAt ({ 700, 440 }); break; // right of and below both
                case Dismissal::escape: window->focusKeyboard(); input::key ("Escape"); break;
                case Dismissal::openingClickAgain: open (c.callout); break;
            }
        }

        /** A click on BYP still reaches the host, both ways, and the bypass
            dimmer has come and gone before the next case takes its reference
            picture. Under load the dimmer can start late: seeing it come
            first keeps its fade out of that picture. */
        bool editorAnswers() const
        {
            const juce::Rectangle<int> belowHeader { 0, 64, 832, 416 };
            const auto before = captureDesign (belowHeader);
            const auto pixels = before.getWidth() * before.getHeight();

            window->click ("bypassButton");
            if (! waitUntil ([&] { return parameterValue ("bypassOn") == 1.0f; }, 3000)
                || ! waitUntil ([&] { return countDifferentPixels (captureDesign (belowHeader), before) > pixels / 20; }, 3000))
                return false;

            window->click ("bypassButton");
            return waitUntil ([&] { return parameterValue ("bypassOn") == 0.0f; }, 3000)
                   && waitUntil ([&] { return countDifferentPixels (captureDesign (belowHeader), before, 6) == 0; }, 3000);
        }

        juce::StringArray filesBelowConfig() const
        {
            juce::StringArray names;
            for (const auto& file : config.makerFolder().findChildFiles (juce::File::findFiles, true))
                names.add (file.getRelativePathFrom (config.makerFolder()));
            names.sort (true);
            return names;
        }

        /** Opens and dismisses each call-out every way at one scale. */
        void dismissEveryWay (const juce::String& scaleName)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE ((scaleName + ", " + c.name).toStdString());
                const auto area = c.callout == Callout::presetBrowser ? browserArea : stateMenuArea;

                moveMouseAway();
                const auto closed = captureDesign (area);
                const auto state = plugin.getState();
                const auto files = filesBelowConfig();

                open (c.callout);
                ASSERT_TRUE (waitForArea (area, closed, false)) << "the call-out did not open";
                pump (350); // its fade-in

                dismiss (c);
                ASSERT_TRUE (waitForArea (area, closed, true))
                    << "the call-out is still there: " << countDifferentPixels (captureDesign (area), closed) << " pixels differ";

                // It stays closed: the dismissing click opened nothing again.
                pump (400);
                EXPECT_LT (countDifferentPixels (captureDesign (area), closed), closed.getWidth() * closed.getHeight() / 100);
                EXPECT_EQ (window->pluginWindowBounds().getWidth(), (int) std::lround (832.0f * window->scale()));
                EXPECT_TRUE (plugin.getState() == state) << "the dismissal changed the plug-in's state";
                EXPECT_EQ (filesBelowConfig(), files);

                ASSERT_TRUE (editorAnswers()) << "the editor no longer answers a click, or stays dimmed";
            }
        }
    };
} // namespace

TEST_F (CalloutDismiss, EveryWayOutOfBothCalloutsChoosesNothingAndLeavesTheEditorWorking)
{
    openWindow();
    dismissEveryWay ("100 %");
    if (HasFatalFailure())
        return;
    screen::save (window->capture(), "after-dismissals-100");
    closeWindow();

    writeStoredPercent (config.settingsFile(), 150);
    openWindow ({ 1248, 720 });
    dismissEveryWay ("150 %");
    screen::save (window->capture(), "after-dismissals-150");
}
} // namespace kiro::e2e
