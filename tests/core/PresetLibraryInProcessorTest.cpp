/*
 * Checks where a KIROAudioProcessor puts its preset library: under XDG_CONFIG_HOME when that is an
 * absolute path, otherwise under HOME/.config. ScopedConfigEnvironment points both variables at
 * temporary folders for one test. expectLibraryIn then builds a processor and checks the folder it
 * chose, the User folder, the factory default and the marker file that were made there.
 */
#include "core/KIROAudioProcessor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Sets HOME and XDG_CONFIG_HOME (unset when empty) for one test and puts
    back what was there. */
class ScopedConfigEnvironment
{
public:
    // The earlier values are read before anything changes. An unset variable is stored as empty,
    // so the destructor unsets it again.
    ScopedConfigEnvironment (const juce::File& home, const juce::String& xdgConfigHome)
        : previousHome (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""),
          previousConfig (std::getenv ("XDG_CONFIG_HOME") != nullptr ? std::getenv ("XDG_CONFIG_HOME") : "")
    {
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        set ("XDG_CONFIG_HOME", xdgConfigHome);
    }

    ~ScopedConfigEnvironment()
    {
        set ("HOME", previousHome);
        set ("XDG_CONFIG_HOME", previousConfig);
    }

private:
    // An empty value unsets the variable instead of setting it to an empty string, which is how
    // the "" case below stands for XDG_CONFIG_HOME being unset.
    static void set (const char* name, const juce::String& value)
    {
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }

    const juce::String previousHome, previousConfig;

    JUCE_DECLARE_NON_COPYABLE (ScopedConfigEnvironment)
};

void expectLibraryIn (const juce::File& expected)
{
    const KIROAudioProcessor processor;
    ASSERT_NE (processor.presetLibrary, nullptr);

    EXPECT_EQ (processor.presetLibrary->presetsFolder, expected);
    EXPECT_TRUE (expected.getChildFile ("User").isDirectory());
    EXPECT_TRUE (expected.getChildFile ("Factory/Default.tov").existsAsFile());
    EXPECT_TRUE (expected.getChildFile (".Tovrin-shipped-presets-v1.txt").existsAsFile());
}
} // namespace

TEST (PresetLibraryInProcessor, LivesInXdgConfigHomeWhenItIsSet)
{
    const kiro::test::TemporaryFolder home, config;
    const ScopedConfigEnvironment environment (home.get(), config.get().getFullPathName());

    expectLibraryIn (config / "Tovrin/KIRO/Presets");
    // Nothing may be created under HOME/.config when XDG_CONFIG_HOME is used.
    EXPECT_FALSE (home.get().getChildFile (".config").exists());
}

TEST (PresetLibraryInProcessor, LivesInDotConfigWhenXdgConfigHomeIsUnsetOrRelative)
{
    // A relative XDG_CONFIG_HOME is treated like an unset one.
    for (const juce::String xdgConfigHome : { "", "relative/config" })
    {
        SCOPED_TRACE (xdgConfigHome);
        const kiro::test::TemporaryFolder home;
        const ScopedConfigEnvironment environment (home.get(), xdgConfigHome);

        expectLibraryIn (home / ".config/Tovrin/KIRO/Presets");
    }
}
