#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    /** The editor with the keyboard focus, as after a click into it. */
    class Keys : public PluginWindowWithKeyboard
    {
    protected:
        /** Presses the keys and waits until the parameter moved off its value. */
        bool keyChanges (const juce::String& keys, const juce::String& id)
        {
            const auto before = parameterValue (id);
            input::key (keys);
            return waitUntil ([&] { return parameterValue (id) != before; }, 3000);
        }

        std::vector<float> allValues() const
        {
            std::vector<float> values;
            for (auto* p : plugin.get().getParameters())
                values.push_back (p->getValue());
            return values;
        }
    };

    /** A window that has just opened: nothing clicked into it yet. */
    using KeysAtOpen = PluginInWindow;
} // namespace

TEST_F (KeysAtOpen, AShortcutWorksAtOnceInANewWindowAndInAReopenedOne)
{
    // No click into the window first: the keys reach its X window, since the
    // mouse rests over it, and the editor must already have them.
    for (const auto& [keys, id] : { std::pair { "b", "bypassOn" }, std::pair { "m", "mode" } })
    {
        SCOPED_TRACE (keys);
        input::focusFollowsMouse();
        openWindow();
        input::moveTo (window->toScreen ({ 300, 440 }));

        const auto before = parameterValue (id);
        input::key (keys);
        EXPECT_TRUE (waitUntil ([&] { return parameterValue (id) != before; }, 3000)) << keys << " did nothing";
        closeWindow();
    }
}

TEST_F (Keys, LettersInEitherCaseSendTheirCommands)
{
    ASSERT_TRUE (keyChanges ("b", "bypassOn"));
    EXPECT_EQ (parameterValue ("bypassOn"), 1.0f);
    ASSERT_TRUE (keyChanges ("shift+b", "bypassOn"));
    EXPECT_EQ (parameterValue ("bypassOn"), 0.0f);

    // M steps the compressor type, once per press.
    std::vector<float> types { parameterValue ("mode") };
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (keyChanges ("m", "mode"));
        types.push_back (parameterValue ("mode"));
    }
    EXPECT_EQ (types.front(), types.back()) << "four steps come back to the first type";
    EXPECT_NE (types[1], types[2]);

    ASSERT_TRUE (keyChanges ("d", "dualMono"));
    ASSERT_TRUE (keyChanges ("D", "dualMono"));
    screen::save (window->capture(), "after-keys");
}

TEST_F (Keys, PlainArrowsAndOtherKeysChangeNothing)
{
    const auto before = allValues();

    input::key ("Right Left Up Down x z 1 space");
    pump (400);

    EXPECT_EQ (allValues(), before);
}
} // namespace kiro::e2e
