/*
 * Tests how PresetLibrary copies the embedded factory presets into a presets folder and keeps them
 * current. The fixture gives each test a fresh temporary root, points syncShippedPresets at its
 * Presets folder and compares installed files byte for byte with the embedded data. A marker file
 * lists the shipped paths of the last good update; paths it names but the shipped list lacks are
 * deleted only inside Factory and only after every write succeeded, after which the marker is
 * rewritten and the shared problem flag cleared.
 */
#include "core/PresetLibrary.h"

#include "support/ParameterHost.h"
#include "support/TemporaryFolder.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
using kiro::test::ParameterHost;
using kiro::test::TemporaryFolder;

struct FactoryPresets : ::testing::Test
{
    TemporaryFolder root;
    juce::File presets = root / "Presets";
    juce::File factory = presets.getChildFile ("Factory");
    // The marker sits in Presets, outside Factory, so it never adds to the file counts taken in
    // Factory.
    juce::File marker = presets.getChildFile (".Tovrin-shipped-presets-v1.txt");

    // Defaults to the real shipped list; tests pass a changed copy to add entries with no embedded
    // data or with paths outside Factory.
    PresetSyncResult sync (const std::vector<ShippedPreset>& shipped = PresetLibrary::shippedPresets()) const
    {
        return PresetLibrary::syncShippedPresets (presets, shipped);
    }

    static void writeFile (const juce::File& file, const juce::String& text)
    {
        // The parent folder is created first so a file can be written at any depth; an ASSERT
        // inside a void helper ends only the helper, not the calling test.
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)); // line ends as given
    }

    static juce::MemoryBlock embedded (const juce::String& fileName)
    {
        int size = 0;
        const auto* data = kiro::findEmbeddedFile (fileName, size);
        return { data, (size_t) size };
    }

    bool holdsEmbedded (const juce::String& fileName) const
    {
        juce::MemoryBlock content;
        // True only when the installed file loads and matches the embedded bytes exactly.
        return factory.getChildFile (fileName).loadFileAsData (content) && content == embedded (fileName);
    }

    bool allShippedInstalled() const
    {
        for (const auto& shipped : PresetLibrary::shippedPresets())
            if (! holdsEmbedded (shipped.fileName))
                return false;
        return true;
    }

    static void expectGood (const PresetSyncResult& result)
    {
        EXPECT_EQ (result.missingData, 0);
        EXPECT_EQ (result.failedWrites, 0);
        EXPECT_EQ (result.failedDeletes, 0);
        EXPECT_TRUE (result.markerWritten);
        // factoryPresetsProblem is a static flag shared by every library, so each update is judged
        // by its value right after that update.
        EXPECT_FALSE (PresetLibrary::factoryPresetsProblem.load());
    }

    static juce::String shippedMarkerText()
    {
        juce::StringArray paths;
        for (const auto& shipped : PresetLibrary::shippedPresets())
            paths.add (shipped.shippedPath);
        // One shipped path per line in shipped order, ending with a line feed.
        return paths.joinIntoString ("\n") + "\n";
    }
};
} // namespace

TEST_F (FactoryPresets, ShippedListPairsEachEmbeddedPresetWithItsPath)
{
    const auto& shipped = PresetLibrary::shippedPresets();
    ASSERT_EQ (shipped.size(), 20u);
    EXPECT_EQ (shipped.front().shippedPath, "Factory/808 Texture.tov");
    EXPECT_EQ (shipped[3].fileName, "Default.tov");

    for (const auto& preset : shipped)
    {
        SCOPED_TRACE (preset.fileName);
        EXPECT_EQ (preset.shippedPath, "Factory/" + preset.fileName);
        // Every embedded preset is larger than 900 bytes, which shows real data was found for it.
        EXPECT_GT (embedded (preset.fileName).getSize(), 900u);
    }
}

TEST_F (FactoryPresets, FreshFolderGetsEveryPresetAndTheMarker)
{
    expectGood (sync());
    EXPECT_TRUE (allShippedInstalled());
    EXPECT_EQ (marker.loadFileAsString(), shippedMarkerText()); // already in natural order
    EXPECT_EQ (factory.findChildFiles (juce::File::findFiles, false).size(), 20); // no temporary files
}

TEST_F (FactoryPresets, EditedOrDeletedPresetsAreRestoredAndIdenticalOnesLeftAlone)
{
    ASSERT_TRUE (sync().isGood());

    const auto edited = factory.getChildFile ("Smooth.tov");
    const auto deleted = factory.getChildFile ("Kick Attack.tov");
    const auto untouched = factory.getChildFile ("Sticky.tov");
    // One file is changed, one deleted, and one left intact but with an old timestamp, so any
    // needless rewrite would show.
    edited.replaceWithText ("<PARAMETERS_KIRO/>");
    deleted.deleteFile();
    const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
    untouched.setLastModificationTime (longAgo);

    expectGood (sync());
    EXPECT_TRUE (allShippedInstalled());
    EXPECT_EQ (untouched.getLastModificationTime(), longAgo);
}

TEST_F (FactoryPresets, RetiredPresetsAreDeletedButNothingUnderUserOrOutside)
{
    ASSERT_TRUE (sync().isGood());

    const auto retired = factory.getChildFile ("Retired.tov");
    const auto mine = presets.getChildFile ("User/Mine.tov");
    const auto outside = root / "x.tov";
    for (const auto& file : { retired, mine, outside })
        writeFile (file, "keep?");

    // The marker mixes CRLF, bare CR and LF endings, a blank line, dot and dot-dot segments and a
    // still-shipped entry; only Factory/Retired.tov may be deleted, so paths that resolve under
    // User or outside Presets stay.
    writeFile (marker, "Factory/Retired.tov\r\nUser/Mine.tov\r./User/Mine.tov\nFactory/../User/Mine.tov\n../x.tov\n\nFactory/Default.tov\n");

    expectGood (sync());
    EXPECT_FALSE (retired.exists());
    EXPECT_TRUE (mine.existsAsFile());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (marker.loadFileAsString(), shippedMarkerText());
}

TEST_F (FactoryPresets, FailedWritesKeepTheMarkerAndSkipDeletions)
{
    const auto retired = presets.getChildFile ("Other/Retired.tov");
    writeFile (retired, "old");
    writeFile (marker, "Other/Retired.tov\n");

    // A regular file where the Factory folder must be: no preset can be written.
    ASSERT_TRUE (factory.replaceWithText ("not a folder"));

    const auto result = sync();
    // All 20 writes fail, so deletion is skipped and the old marker kept, leaving the retired file
    // listed for a later run.
    EXPECT_EQ (result.failedWrites, 20);
    EXPECT_FALSE (result.markerWritten);
    EXPECT_TRUE (PresetLibrary::factoryPresetsProblem.load());
    EXPECT_TRUE (retired.existsAsFile());
    EXPECT_EQ (marker.loadFileAsString(), "Other/Retired.tov\n");

    // The next good update clears the notice and finishes the deletion.
    factory.deleteFile();
    // Once Factory can be created, a good sync clears the flag and deletes the file the kept
    // marker still listed.
    expectGood (sync());
    EXPECT_FALSE (retired.exists());
}

TEST_F (FactoryPresets, MissingDataKeepsTheMarkerAndSkipsDeletions)
{
    const auto retired = factory.getChildFile ("Retired.tov");
    writeFile (retired, "old");
    writeFile (marker, "Factory/Retired.tov\n");

    // One entry has no embedded data and one puts real data at a path under User, which counts as
    // a failed write instead of being installed.
    auto shipped = PresetLibrary::shippedPresets();
    shipped.push_back ({ "Not Embedded.tov", "Factory/Not Embedded.tov" });
    shipped.push_back ({ "Default.tov", "User/Default.tov" });

    const auto result = sync (shipped);
    EXPECT_EQ (result.missingData, 1);
    EXPECT_EQ (result.failedWrites, 1); // the path under User is never installed
    EXPECT_FALSE (result.markerWritten);
    EXPECT_TRUE (PresetLibrary::factoryPresetsProblem.load());
    EXPECT_TRUE (retired.existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("User/Default.tov").exists());
}

TEST_F (FactoryPresets, UnusablePresetsFolderStopsTheUpdate)
{
    ASSERT_TRUE (presets.replaceWithText ("not a folder"));

    const auto result = sync();
    // A Presets path that is a file stops the update after a single failed write.
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_FALSE (result.markerWritten);
    EXPECT_TRUE (PresetLibrary::factoryPresetsProblem.load());
}

TEST_F (FactoryPresets, AMarkerBeyondItsSizeLimitIsIgnored)
{
    ASSERT_TRUE (sync().isGood());
    const auto retired = factory.getChildFile ("Retired.tov");
    writeFile (retired, "old");
    // Over 300 KB of padding takes the marker past its size limit, so it is ignored: the retired
    // file survives and the marker is rewritten.
    writeFile (marker, "Factory/Retired.tov\n" + juce::String::repeatedString ("\n", 300 * 1024));

    expectGood (sync());
    EXPECT_TRUE (retired.existsAsFile());
    EXPECT_EQ (marker.loadFileAsString(), shippedMarkerText());
}

//==============================================================================
TEST_F (FactoryPresets, InstallationCopiesMissingPresetsAndAlwaysRewritesDefault)
{
    ASSERT_TRUE (sync().isGood());
    factory.getChildFile ("Default.tov").replaceWithText ("edited");
    factory.getChildFile ("Smooth.tov").replaceWithText ("edited");
    factory.getChildFile ("Sticky.tov").deleteFile();

    // Unlike the sync, installation restores the missing Sticky and always rewrites Default, but
    // keeps the edited Smooth as it is.
    kiro::installEmbeddedFactoryPresets (factory, presets.getChildFile ("User"));

    EXPECT_TRUE (holdsEmbedded ("Default.tov"));
    EXPECT_TRUE (holdsEmbedded ("Sticky.tov"));
    EXPECT_EQ (factory.getChildFile ("Smooth.tov").loadFileAsString(), "edited");
    EXPECT_EQ (factory.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false).size(), 20);
    EXPECT_EQ (factory.findChildFiles (juce::File::findFiles, false).size(), 20); // no hidden temporary file left
}

TEST_F (FactoryPresets, LibraryInstallsOncePerProcessAndUpdatesEveryTime)
{
    ParameterHost host;
    // Constructing a library runs the installation, creates the User folder and syncs the factory
    // presets.
    const PresetLibrary first (host.parameters, "KIRO", presets);
    EXPECT_TRUE (PresetLibrary::factoryInstallDone.load());
    EXPECT_TRUE (presets.getChildFile ("User").isDirectory());
    EXPECT_TRUE (allShippedInstalled());
    EXPECT_FALSE (PresetLibrary::factoryPresetsProblem.load());

    // The first installation has run: calling it again writes nothing.
    factory.getChildFile ("Sticky.tov").deleteFile();
    // factoryInstallDone stays set, so this call writes nothing and Sticky stays missing.
    first.installMissingFactoryPresets();
    EXPECT_FALSE (factory.getChildFile ("Sticky.tov").exists());

    // A second library still runs the update.
    const PresetLibrary second (host.parameters, "KIRO", presets);
    EXPECT_TRUE (holdsEmbedded ("Sticky.tov"));
}

TEST_F (FactoryPresets, ConstructionOnAnUnusableFolderRecordsTheProblem)
{
    ASSERT_TRUE (presets.replaceWithText ("not a folder"));
    ParameterHost host;
    const PresetLibrary library (host.parameters, "KIRO", presets);
    EXPECT_TRUE (PresetLibrary::factoryPresetsProblem.load());
    // With no usable folder, a preset key resolves to an empty File.
    EXPECT_EQ (library.resolvePresetKey ("Default"), juce::File());
}
