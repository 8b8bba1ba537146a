// The preset folders as a host's user sees them: every instance the host
// creates brings the factory presets up to date in the user's folder, and
// never touches the user's own presets.
#include "PluginHost.h"

#include <cstdlib>

namespace kiro::integration
{
namespace
{
    /** The factory presets as the resource table lists them. */
    juce::StringArray factoryNames()
    {
        // Splits the list the build supplies in KIRO_FACTORY_PRESETS at each "|"; the tests then
        // expect 20 names, each matching a .tov file of the same name in the source tree.
        return juce::StringArray::fromTokens (KIRO_FACTORY_PRESETS, "|", {});
    }

    juce::File shippedPresetsFolder()
    {
        // The presets as they sit in the source tree are the reference that every installed
        // factory file must match byte for byte.
        return juce::File (KIRO_SOURCE_DIR).getChildFile ("resources/presets");
    }

    bool sameBytes (const juce::File& a, const juce::File& b)
    {
        juce::MemoryBlock left, right;
        // Fails if either file cannot be read, so a preset missing from the user's folder counts
        // as a mismatch rather than as equal empty data.
        return a.loadFileAsData (left) && b.loadFileAsData (right) && left == right;
    }

    /** Points HOME at a fresh folder for one test, so that instances created by
        tests running at the same time cannot update the same files. */
    class PresetLibraryHostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Both variables are saved before being changed so TearDown can put the process
            // environment back for the tests that follow.
            previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
            previousConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
            // The random Uuid in the name keeps the folder from clashing with leftovers of an
            // earlier run.
            home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kiro-home-" + juce::Uuid().toString());
            ASSERT_TRUE (home.createDirectory().wasOk());

            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
        }

        void TearDown() override
        {
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
            // An unset variable reads back as empty, so it stays unset here, and so does one that
            // had been set to an empty value.
            if (previousConfig.isNotEmpty())
                ::setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
            home.deleteRecursively();
        }

        // With XDG_CONFIG_HOME unset, the tests expect the plug-in to put its library under
        // HOME/.config.
        juce::File presets() const { return home.getChildFile (".config/Tovrin/KIRO/Presets"); }
        juce::File factory (const juce::String& name) const { return presets().getChildFile ("Factory/" + name + ".tov"); }
        juce::File user (const juce::String& name) const { return presets().getChildFile ("User/" + name + ".tov"); }

        void expectEveryFactoryPresetShipped() const
        {
            const auto names = factoryNames();
            // Guards the count so an empty or wrongly split list cannot pass the loop below
            // without checking anything.
            ASSERT_EQ (names.size(), 20);

            for (const auto& name : names)
            {
                SCOPED_TRACE (name);
                EXPECT_TRUE (sameBytes (factory (name), shippedPresetsFolder().getChildFile (name + ".tov")));
            }
        }

        static void loadInstance()
        {
            const HostedPlugin plugin;
            // An ASSERT here ends only this helper, so the calling test goes on to its folder
            // checks and reports those failures too.
            ASSERT_TRUE (plugin.isLoaded()) << plugin.getError();
        }

        juce::File home;

    private:
        juce::String previousHome, previousConfig;
    };
} // namespace

TEST_F (PresetLibraryHostTest, AnInstanceInstallsTheFactoryPresetsAndTheMarker)
{
    loadInstance();

    EXPECT_TRUE (presets().getChildFile ("Factory").isDirectory());
    EXPECT_TRUE (presets().getChildFile ("User").isDirectory());
    expectEveryFactoryPresetShipped();
    // Twenty files and no more: anything extra in Factory, such as the marker, would raise the
    // count.
    EXPECT_EQ (presets().getChildFile ("Factory").getNumberOfChildFiles (juce::File::findFiles), 20);

    juce::StringArray markerLines;
    // The marker sits beside Factory and User and lists each installed preset by its path relative
    // to the Presets folder, one per line.
    markerLines.addLines (presets().getChildFile (".Tovrin-shipped-presets-v1.txt").loadFileAsString());
    markerLines.removeEmptyStrings();
    EXPECT_EQ (markerLines.size(), 20);
    EXPECT_EQ (markerLines[0], "Factory/808 Texture.tov");
    EXPECT_EQ (markerLines[19], "Factory/Vocal Push.tov");
}

TEST_F (PresetLibraryHostTest, TheNextInstanceRepairsFactoryPresetsAndKeepsUserPresets)
{
    loadInstance();

    ASSERT_TRUE (factory ("Smooth").replaceWithText ("edited by the user"));
    ASSERT_TRUE (factory ("Kick Attack").deleteFile());
    ASSERT_TRUE (user ("Mine").replaceWithText ("<PARAMETERS_KIRO/>"));
    ASSERT_TRUE (user ("Default").replaceWithText ("a user preset named like a factory one"));

    // The second instance must overwrite the edited preset, restore the deleted one and leave
    // every file under User as written, including one that shares a factory name.
    loadInstance();

    expectEveryFactoryPresetShipped();
    EXPECT_EQ (user ("Mine").loadFileAsString(), "<PARAMETERS_KIRO/>");
    EXPECT_EQ (user ("Default").loadFileAsString(), "a user preset named like a factory one");
}
} // namespace kiro::integration
