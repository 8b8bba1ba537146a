#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    struct Panel
    {
        const char* name;
        const char* toggle;
        juce::Rectangle<int> area; // design pixels
    };

    const Panel panels[] {
        { "menu panel", "logoHitbox", { 8, 72, 240, 288 } },
        { "info panel", "infoButton", { 584, 72, 240, 360 } },
    };

    /** True when most of the pixels that the panel changes show a mix of the
        closed and the open look, as only a partly transparent panel gives.
        A frame that holds some pixels closed and the rest open, as a capture
        in the middle of a repaint can, does not count. */
    bool isBetween (const juce::Image& frame, const juce::Image& closed, const juce::Image& open)
    {
        int changing = 0, between = 0;

        for (int y = 0; y < closed.getHeight(); ++y)
            for (int x = 0; x < closed.getWidth(); ++x)
            {
                const auto from = closed.getPixelAt (x, y), to = open.getPixelAt (x, y), now = frame.getPixelAt (x, y);
                const int d[] { to.getRed() - from.getRed(), to.getGreen() - from.getGreen(), to.getBlue() - from.getBlue() };
                const int n[] { now.getRed() - from.getRed(), now.getGreen() - from.getGreen(), now.getBlue() - from.getBlue() };

                // The channel that changes most tells how far the pixel went.
                const auto c = std::abs (d[0]) >= std::abs (d[1]) && std::abs (d[0]) >= std::abs (d[2]) ? 0
                               : std::abs (d[1]) >= std::abs (d[2])                                     ? 1
                                                                                                         : 2;
                if (std::abs (d[c]) < 60)
                    continue;

                ++changing;
                const auto t = (float) n[c] / (float) d[c];
                if (t > 0.1f && t < 0.9f)
                    ++between;
            }

        return changing > 500 && between * 2 > changing;
    }

    class PanelFade : public PluginInWindow
    {
    protected:
        juce::Image captureArea (juce::Rectangle<int> area) const
        {
            return screen::capture ({ window->toScreen (area.getPosition()), window->toScreen (area.getBottomRight()) });
        }

        /** Opens a new window and the panel in it (the first opening is the
            one that can go wrong), capturing the panel's area as often as
            possible while it fades in. True when a frame caught it half way. */
        bool fadeCaughtHalfWay (const Panel& panel, int attempt)
        {
            openWindow();
            moveMouseAway();
            pump (100);
            const auto closed = captureArea (panel.area);

            std::vector<juce::Image> frames;
            window->click (panel.toggle);
            const auto end = juce::Time::getMillisecondCounter() + 400;
            while (juce::Time::getMillisecondCounter() < end)
            {
                frames.push_back (captureArea (panel.area));
                pump (4);
            }

            pump (300);
            const auto open = captureArea (panel.area);
            EXPECT_GT (countDifferentPixels (open, closed), 2000) << "the panel did not open";

            const auto found = std::find_if (frames.begin(), frames.end(),
                                             [&] (const juce::Image& f) { return isBetween (f, closed, open); });
            const auto name = juce::String (panel.toggle) + "-fade";
            if (found != frames.end())
                screen::save (*found, name);
            else
                saveFailureImage (frames[frames.size() / 8], name + "-" + juce::String (attempt));

            // Closed again: the info panel's state would open the next window with it.
            window->click (panel.toggle);
            EXPECT_TRUE (waitUntil ([&] { return countDifferentPixels (captureArea (panel.area), closed) < 200; }));
            closeWindow();
            return found != frames.end();
        }
    };
} // namespace

TEST_F (PanelFade, BothPanelsFadeInRatherThanPopIn)
{
    for (const auto& panel : panels)
    {
        SCOPED_TRACE (panel.name);

        // A loaded machine can miss every frame of one fade: a few tries, each
        // in a new window.
        auto caught = false;
        for (int attempt = 0; attempt < 4 && ! caught; ++attempt)
            caught = fadeCaughtHalfWay (panel, attempt);

        EXPECT_TRUE (caught) << "no frame shows the " << panel.name << " half faded in";
    }
}
} // namespace kiro::e2e
