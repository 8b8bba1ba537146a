/*
 * Tests the shortcut preference stored on disk as a file holding exactly two bytes, '1' or '0'
 * followed by a line feed. parseEnabledPreference turns raw bytes into an optional answer.
 * writeEnabledPreference sets the word and then writes the file. readEnabledPreference loads a
 * product's file and changes the word only when the answer is valid. ScopedConfigHome supplies the
 * folder that getPreferenceFile resolves against.
 */
#include "ui/shortcuts/ShortcutPreference.h"

#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace tovUiShortcuts;

// Reads the whole file as raw bytes so the exact content, line endings included, can be compared.
std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

// Creates the parent folder first, since the config home may not contain it yet.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace

TEST (ShortcutPreference, OnlyExactlyOneDigitAndALineFeedIsAnAnswer)
{
    // Only the exact two bytes count as an answer. A CRLF ending, a missing, doubled or leading
    // line feed, empty input and any digit other than 0 or 1 all give nullopt.
    const struct
    {
        std::string bytes;
        std::optional<bool> expected;
    } cases[] = {
        { "1\n", true },
        { "0\n", false },
        { "1\r\n", std::nullopt },
        { "1", std::nullopt },
        { "", std::nullopt },
        { "2\n", std::nullopt },
        { "1\n\n", std::nullopt },
        { "\n1", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.bytes));
        EXPECT_EQ (parseEnabledPreference (c.bytes.data(), c.bytes.size()), c.expected);
    }
}

TEST (ShortcutPreference, LivesBesideThePresetsInTheMakersFolder)
{
    const kiro::test::ScopedConfigHome home;
    EXPECT_EQ (getPreferenceFile ("KIRO"), home.tovrinFolder().getChildFile ("Rescale-KIRO-Shortcuts.pref"));
}

TEST (ShortcutPreference, WritingLeavesExactlyTheTwoBytesAndNoTemporaryFile)
{
    const kiro::test::ScopedConfigHome home;
    const auto file = getPreferenceFile ("KIRO");
    std::atomic<int> word { 1 };

    // Returns true on success, and by then the word already holds the new state.
    EXPECT_TRUE (writeEnabledPreference (word, file, false));
    EXPECT_EQ (word.load(), knownDisabled);
    EXPECT_EQ (fileBytes (file), "0\n");

    EXPECT_TRUE (writeEnabledPreference (word, file, true));
    EXPECT_EQ (word.load(), knownEnabled);
    EXPECT_EQ (fileBytes (file), "1\n");

    // Only the preference file is left in the folder after two writes, so no temporary file
    // remains beside it.
    const auto leftOver = home.tovrinFolder().findChildFiles (juce::File::findFilesAndDirectories, false);
    ASSERT_EQ (leftOver.size(), 1);
    EXPECT_EQ (leftOver[0], file);
}

TEST (ShortcutPreference, AFailedWriteStillSwitchesThisInstance)
{
    const kiro::test::TemporaryFolder folder;
    // The parent "folder" is a file, so neither folder nor file can be made.
    const auto blocker = folder / "Tovrin";
    blocker.replaceWithText ("not a folder");
    std::atomic<int> word { 1 };

    // The write reports failure, yet the word still changes, so this instance switches even
    // without a saved file.
    EXPECT_FALSE (writeEnabledPreference (word, blocker.getChildFile ("Rescale-KIRO-Shortcuts.pref"), false));
    EXPECT_EQ (word.load(), knownDisabled);
    // The blocking file keeps its content, so the failed write did not replace it.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

TEST (ShortcutPreference, ReadingAValidFileDecidesTheWord)
{
    const kiro::test::ScopedConfigHome home;
    std::atomic<int> word { 1 };

    writeBytes (getPreferenceFile ("KIRO"), "0\n");
    // A valid file returns true and sets the word to the matching known state.
    EXPECT_TRUE (readEnabledPreference (word, "KIRO"));
    EXPECT_EQ (word.load(), knownDisabled);

    writeBytes (getPreferenceFile ("KIRO"), "1\n");
    EXPECT_TRUE (readEnabledPreference (word, "KIRO"));
    EXPECT_EQ (word.load(), knownEnabled);
}

TEST (ShortcutPreference, MissingOrMalformedFilesLeaveShortcutsEnabled)
{
    const kiro::test::ScopedConfigHome home;
    std::atomic<int> word { 1 };

    // A missing file returns false and leaves the word at its starting 1.
    EXPECT_FALSE (readEnabledPreference (word, "KIRO"));
    EXPECT_EQ (word.load(), 1);

    // Each malformed content, including "0 \n" with a space, also returns false and leaves the
    // word unchanged.
    for (const std::string bytes : { "1\r\n", "1", "", "0\n\n", "0 \n" })
    {
        SCOPED_TRACE (testing::PrintToString (bytes));
        writeBytes (getPreferenceFile ("KIRO"), bytes);
        EXPECT_FALSE (readEnabledPreference (word, "KIRO"));
        EXPECT_EQ (word.load(), 1);
    }
}
