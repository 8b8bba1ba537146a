/*
 * Drives a hosted plugin window through clicks and keystrokes to check the keyboard-shortcut
 * switch in the menu panel. The switch is kept in a preference file in the maker folder as "0\n"
 * for off and "1\n" for on, and the tests poll that file to know when a click has taken effect.
 * The fixture helpers open the panel, send keys to a focused window and list the folder's files.
 * The tests check that b toggles bypass only while shortcuts are on, that the setting holds after
 * reopening, that a malformed file leaves them on, and that a second instance follows the switch
 * at once.
 */
#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    class Shortcuts : public PluginInWindow
    {
    protected:
        /** Opens the menu panel from the logo and waits until its SHORTCUTS button shows. */
        static void openMenuPanel (PluginWindow& w)
        {
            const auto button = designPointOf ("shortcutsButton", { 6, 16 });
            // The design point is scaled by the window's scale to find its capture pixel, e.g. x
            // 100 at scale 1.5 reads pixel column 150.
            const auto colourAt = [&] { return w.capture().getPixelAt ((int) ((float) button.x * w.scale()),
                                                                      (int) ((float) button.y * w.scale())); };
            // The colour with the panel closed is the baseline; the panel counts as open once that
            // pixel is no longer near it within a tolerance of 24.
            const auto closed = colourAt();
            w.click ("logoHitbox");
            ASSERT_TRUE (waitUntil ([&] { return ! isNearColour (colourAt(), closed.getARGB(), 24); }));
            pump (400); // the panel's fade
        }

        static void pressKeyIn (const PluginWindow& w, const juce::String& keys)
        {
            // Keys go to whichever window has keyboard focus, so focus is taken first.
            w.focusKeyboard();
            input::key (keys);
        }

        /** The files beside the preference file (the presets have a folder of their own). */
        juce::StringArray filesInMakerFolder() const
        {
            juce::StringArray names;
            // Only plain files directly in the folder are listed, not subfolders, so the presets'
            // folder stays out; the case-insensitive sort makes the comparison independent of
            // listing order.
            for (const auto& file : config.makerFolder().findChildFiles (juce::File::findFiles, false))
                names.add (file.getFileName());
            names.sort (true);
            return names;
        }
    };
} // namespace

TEST_F (Shortcuts, TheSwitchWritesExactlyOneLineAndLeavesNoTemporaryFile)
{
    openWindow();
    openMenuPanel (*window);

    window->click ("shortcutsButton");
    // The file is polled because the write may land after the click has returned.
    ASSERT_TRUE (waitUntil ([&] { return config.preferenceFile().loadFileAsString() == "0\n"; }));
    // Two bytes: the digit and one newline, with nothing before or after them.
    EXPECT_EQ (config.preferenceFile().getSize(), 2);
    // A single entry also shows that no temporary file was left beside the preference file after
    // the write.
    EXPECT_EQ (filesInMakerFolder(), juce::StringArray ("Rescale-KIRO-Shortcuts.pref")) << filesInMakerFolder().joinIntoString (", ");

    // Off: b does nothing.
    pressKeyIn (*window, "b");
    // The pump gives a key that would act time to do so before the parameter is read.
    pump (300);
    EXPECT_EQ (parameterValue ("bypassOn"), 0.0f);

    window->click ("shortcutsButton");
    ASSERT_TRUE (waitUntil ([&] { return config.preferenceFile().loadFileAsString() == "1\n"; }));
    EXPECT_EQ (filesInMakerFolder(), juce::StringArray ("Rescale-KIRO-Shortcuts.pref"));

    // The switch holds for the next window too.
    window->click ("shortcutsButton");
    ASSERT_TRUE (waitUntil ([&] { return config.preferenceFile().loadFileAsString() == "0\n"; }));
    closeWindow();
    openWindow();
    pressKeyIn (*window, "b");
    pump (300);
    EXPECT_EQ (parameterValue ("bypassOn"), 0.0f);
}

TEST_F (Shortcuts, AFileThatIsNotExactlyOneLineLeavesThemOn)
{
    // None of these is exactly one line ending in a single "\n": "0" lacks it, "0\n\n" has two and
    // "1\r\n" carries a carriage return, so even the "0" cases must leave shortcuts on.
    for (const auto* content : { "1\r\n", "1", "", "0", "0\n\n" })
    {
        SCOPED_TRACE (juce::String (content).replace ("\r", "\\r").replace ("\n", "\\n").toStdString());
        config.preferenceFile().getParentDirectory().createDirectory();
        config.preferenceFile().replaceWithText (content);

        openWindow();
        const auto bypassBefore = parameterValue ("bypassOn");
        // A click on an empty place gives the editor focus without pressing any control.
        window->clickAt ({ 300, 440 }); // an empty place of the editor
        pressKeyIn (*window, "b");
        // Compared with the value before rather than a fixed value, since b toggles bypass from
        // whichever state it starts in.
        EXPECT_TRUE (waitUntil ([&] { return parameterValue ("bypassOn") != bypassBefore; }, 3000));
        closeWindow();
    }
}

TEST_F (Shortcuts, SwitchingThemOffInOneInstanceStopsTheKeysOfTheOtherAtOnce)
{
    integration::HostedPlugin second;
    ASSERT_TRUE (second.isLoaded()) << second.getError();

    openWindow();
    PluginWindow other (second, { 40, 560 });
    // The second editor is ready once its window reaches its full width of 832; before that,
    // clicks and keys could miss it.
    ASSERT_TRUE (waitUntil ([&] { return other.pluginWindowBounds().getWidth() == 832; }));
    pump (300);

    openMenuPanel (*window);
    window->click ("shortcutsButton");
    ASSERT_TRUE (waitUntil ([&] { return config.preferenceFile().loadFileAsString() == "0\n"; }));

    pressKeyIn (other, "b");
    pump (300);
    // The second window was never switched itself: its keys stop because both instances read the
    // same preference file.
    EXPECT_EQ (second.parameter ("bypassOn")->getValue(), 0.0f);

    // Back on from the other window: the first one answers b again.
    openMenuPanel (other);
    other.click ("shortcutsButton");
    ASSERT_TRUE (waitUntil ([&] { return config.preferenceFile().loadFileAsString() == "1\n"; }));
    screen::save (other.capture(), "menu-panel");

    window->clickAt ({ 300, 440 });
    pressKeyIn (*window, "b");
    EXPECT_TRUE (waitUntil ([&] { return parameterValue ("bypassOn") == 1.0f; }, 3000));
}
} // namespace kiro::e2e
