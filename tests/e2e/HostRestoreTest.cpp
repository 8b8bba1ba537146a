#include "E2EFixture.h"

#include "editor/EditorLayout.h"

namespace kiro::e2e
{
namespace
{
    // The preset bar with its step buttons and the A and B slot buttons.
    const auto headerArea = kiro::layout::toRectangle (kiro::layout::boundsOf ("previousPresetButton"))
                                .getUnion (kiro::layout::toRectangle (kiro::layout::boundsOf ("slotBButton")));

    class HostRestore : public PluginWindowWithKeyboard
    {
    protected:
        /** The header once the preset bar's flash has gone, without a hover. */
        juce::Image settledHeader()
        {
            moveMouseAway();
            pump (700);
            return window->capture().getClippedImage (headerArea);
        }

        bool headerLooksLike (const juce::Image& reference, int timeoutMs = 3000)
        {
            return waitUntil ([&]
            {
                return countDifferentPixels (window->capture().getClippedImage (headerArea), reference) < 20;
            }, timeoutMs);
        }

        void pressKeys (const juce::String& keys)
        {
            window->focusKeyboard();
            input::key (keys);
        }
    };
} // namespace

// The host saves the state, the user moves on, the host restores it (its own
// preset menu or its comparison of two states): the open window shows it.
TEST_F (HostRestore, TheOpenWindowShowsTheRestoredSlotAndPresetAndStepsFromIt)
{
    pressKeys ("shift+Right");
    const auto restoredLook = settledHeader();
    const auto saved = plugin.getState();

    pressKeys ("shift+Right");
    const auto nextPresetLook = settledHeader();
    ASSERT_GT (countDifferentPixels (nextPresetLook, restoredLook), 20) << "the second preset shows another name";

    pressKeys ("a");
    ASSERT_GT (countDifferentPixels (settledHeader(), restoredLook), 20) << "slot B is active";

    plugin.setState (saved);
    EXPECT_TRUE (headerLooksLike (restoredLook)) << "slot A with the restored preset";
    screen::save (window->capture(), "host-restore");

    // ">" steps from the restored preset, not from what the window showed before.
    pressKeys ("shift+Right");
    EXPECT_TRUE (headerLooksLike (nextPresetLook));
}
} // namespace kiro::e2e
