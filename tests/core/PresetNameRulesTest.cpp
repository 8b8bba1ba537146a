/*
 * Tests the free functions that turn user text into preset names, keys and numbers:
 * sanitisePresetName, normalisePresetKey, isInstallablePath and parseStrictNumber. Each test walks
 * a table of inputs and expected results, and SCOPED_TRACE names the input that failed.
 */
#include "core/PresetNameRules.h"
#include "core/PresetXml.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* input;
    const char* expected; // nullptr: refused
};
} // namespace

TEST (PresetNameRules, SanitisesOrRefusesNames)
{
    // 62 x's, a space, a dot and six y's make 70 characters. Cutting at 64 leaves the x's followed
    // by " .", and trimming the trailing space and dot then leaves exactly 62 x's.
    const juce::String seventy = juce::String::repeatedString ("x", 62) + " .yyyyyy";
    // 70 copies of é, each two bytes in UTF-8, so a limit counted in bytes would cut at 32
    // characters, not 64.
    const juce::String accented = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 70);

    // The device names con, nul, LPT1 and com9 are refused in any case and with any extension,
    // while COM0, COM10 and Console pass. Control characters and characters such as <, >, | and
    // quotes are removed or turned into spaces, runs of spaces shrink to one, and trailing dots
    // and spaces are trimmed.
    const NameCase cases[] = {
        { "  My/Take?.TOV ", "My Take" },
        { "con", nullptr },
        { "Con.tov", nullptr },
        { "con.backup", nullptr },
        { "LPT1", nullptr },
        { "com9", nullptr },
        { "nul", nullptr },
        { "COM0", "COM0" },
        { "COM10", "COM10" },
        { "Console", "Console" },
        { "...", nullptr },
        { "", nullptr },
        { "   ", nullptr },
        { ". .", nullptr },
        { "abc. . .", "abc" },
        { "Vocal <Lead>  |  \"Bus\"", "Vocal Lead Bus" },
        { "a\tb\x01" "c", "a b c" },
        { "a..b", "a..b" },
        { "~Vocal", "~Vocal" },
        { seventy.toRawUTF8(), juce::String::repeatedString ("x", 62).toRawUTF8() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        juce::String name, error;
        const auto accepted = kiro::sanitisePresetName (juce::CharPointer_UTF8 (c.input), name, error);

        if (c.expected == nullptr)
        {
            EXPECT_FALSE (accepted);
            EXPECT_TRUE (name.isEmpty());
            EXPECT_EQ (error, "This preset name can't be used. Please choose another name.");
        }
        else
        {
            EXPECT_TRUE (accepted);
            EXPECT_EQ (name, juce::String (juce::CharPointer_UTF8 (c.expected)));
            EXPECT_TRUE (error.isEmpty());
        }
    }

    // The limit counts characters, not bytes.
    juce::String name, error;
    ASSERT_TRUE (kiro::sanitisePresetName (accented, name, error));
    EXPECT_EQ (name.length(), 64);
}

TEST (PresetNameRules, NormalisesKeys)
{
    // Trims the text, turns backslashes into slashes and merges repeated separators, including
    // leading ones.
    EXPECT_EQ (kiro::normalisePresetKey (" \\Factory\\\\Default.tov "), "Factory/Default.tov");
    EXPECT_EQ (kiro::normalisePresetKey ("//a///b"), "a/b");
    EXPECT_EQ (kiro::normalisePresetKey ("Factory/Smooth.tov"), "Factory/Smooth.tov");
}

TEST (PresetNameRules, InstallablePathsStayOutOfUserAndAboveNothing)
{
    // Accepted paths have at least two segments and end in a file name. They may not start with
    // User in any case, and ., .., empty segments and drive letters are refused.
    const std::pair<const char*, bool> cases[] = {
        { "Factory/Default.tov", true },
        { "Other/Sub/x.tov", true },
        { "", false },
        { "Default.tov", false },
        { "Factory/", false },
        { "../x.tov", false },
        { "Factory/../User/Mine.tov", false },
        { "C:/x.tov", false },
        { "User/Mine.tov", false },
        { "user/Mine.tov", false },
        { "./User/Mine.tov", false },
        { "Factory/./x.tov", false },
        { "Factory//x.tov", false },
    };

    for (const auto& [path, installable] : cases)
    {
        SCOPED_TRACE (path);
        EXPECT_EQ (kiro::isInstallablePath (path), installable);
    }
}

TEST (PresetNameRules, ParsesOnlyStrictNumbers)
{
    // Surrounding spaces, one sign, a missing integer or fraction part and a signed exponent are
    // all allowed.
    const std::pair<const char*, double> valid[] = {
        { "-18", -18.0 }, { "1.", 1.0 }, { ".5", 0.5 }, { "2.5e-3", 0.0025 }, { " 7 ", 7.0 }, { "+3", 3.0 }, { "1E+2", 100.0 },
    };

    for (const auto& [text, expected] : valid)
    {
        SCOPED_TRACE (text);
        double value = 0.0;
        EXPECT_TRUE (kiro::parseStrictNumber (text, value));
        EXPECT_DOUBLE_EQ (value, expected);
    }

    // value starts at 42 and must stay 42, so a failed parse never writes it. Hex, inf, nan,
    // units, overflow such as 1e999, doubled signs and commas are all refused.
    for (const auto* text : { "", ".", "1e", "1.2.3", "0x10", "inf", "nan", "5 dB", "1e999", "--1", "+-1", "1,5", "e5" })
    {
        SCOPED_TRACE (text);
        double value = 42.0;
        EXPECT_FALSE (kiro::parseStrictNumber (text, value));
        EXPECT_EQ (value, 42.0);
    }
}
