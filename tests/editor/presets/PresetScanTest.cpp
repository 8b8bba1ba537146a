#include "editor/presets/PresetScan.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct PresetScanFixture : ::testing::Test
{
    kiro::test::TemporaryFolder temp;
    juce::File presets = temp / "Presets";

    void touch (const juce::String& relativePath)
    {
        const auto file = presets.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<PARAMETERS_KIRO/>"));
    }

    std::vector<juce::String> scannedKeys() const
    {
        std::vector<juce::String> keys;
        for (const auto& entry : kiro::scanPresets (presets))
        {
            EXPECT_EQ (entry.name, entry.key);
            keys.push_back (entry.key);
        }
        return keys;
    }
};
} // namespace

TEST_F (PresetScanFixture, KeysAreRelativePathsWithoutTheExtension)
{
    touch ("Factory/Default.tov");
    touch ("Factory/Exciting Mix Bus.tov");
    touch ("Factory/Crunchy Mess.tov");
    touch ("Factory/Sub/X.tov");
    touch ("User/Loud.TOV");           // upper-case extension stays in the key
    touch ("User/x.tov.tov");          // only the last ".tov" is cut
    touch ("User/Take 10.tov");
    touch ("User/Take 2.tov");
    touch ("User/.Hidden.tov");        // hidden files are listed too
    touch ("User/notes.txt");
    touch ("User/Folder.tov/Inner.tov");  // a directory named like a preset is walked, not taken
    touch ("Loose.tov");

    EXPECT_EQ (scannedKeys(), (std::vector<juce::String> {
        "Factory/Crunchy Mess", "Factory/Default", "Factory/Exciting Mix Bus", "Factory/Sub/X", "Loose",
        "User/.Hidden", "User/Folder.tov/Inner", "User/Loud.TOV", "User/Take 2", "User/Take 10", "User/x.tov" }));
}

TEST_F (PresetScanFixture, MissingFolderIsCreatedAndGivesAnEmptyList)
{
    ASSERT_FALSE (presets.exists());
    EXPECT_TRUE (scannedKeys().empty());
    EXPECT_TRUE (presets.isDirectory());

    // A path that cannot become a folder (a file is in the way) gives nothing either.
    const auto blocked = temp / "Blocked";
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    EXPECT_TRUE (kiro::scanPresets (blocked.getChildFile ("Presets")).empty());
    EXPECT_TRUE (kiro::scanPresets (juce::File()).empty());
}

TEST_F (PresetScanFixture, LinkedDirectoriesAreNotEnteredSoALoopEnds)
{
    touch ("Factory/Default.tov");
    touch ("User/Mine.tov");

    const auto outside = temp / "Elsewhere";
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.getChildFile ("Stranger.tov").replaceWithText ("x"));

    // Links back to the Presets folder and to the folder holding the link, and
    // one that leads out of the Presets folder altogether.
    ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("User/Loop"), false));
    ASSERT_TRUE (presets.getChildFile ("User").createSymbolicLink (presets.getChildFile ("User/Self"), false));
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Factory/Out"), false));
    ASSERT_TRUE (presets.getChildFile ("User/Loop").isDirectory());

    EXPECT_EQ (scannedKeys(), (std::vector<juce::String> { "Factory/Default", "User/Mine" }));
}
