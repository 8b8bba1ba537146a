/*
 * Tests the kiro preset-list helpers: natural ordering of keys, sorting a flat list, telling
 * factory keys from user ones, splitting a key into folder and leaf, grouping by first folder, and
 * stepping through a list with wrap-around. The helpers below build entries whose name equals
 * their key and pull keys or names back out, so a whole result list can be checked with one
 * EXPECT_EQ. Each table-driven test sets a SCOPED_TRACE so a failing case is named in the output.
 */
#include "editor/presets/PresetList.h"

#include <gtest/gtest.h>

#include <vector>

using kiro::PresetListEntry;

namespace
{
// Gives each key the same string as its name, so grouping tests can tell a renamed entry from an
// untouched one.
std::vector<PresetListEntry> entriesFor (std::initializer_list<const char*> keys)
{
    std::vector<PresetListEntry> list;
    for (const auto* key : keys)
        list.push_back ({ key, key });
    return list;
}

// Copies the keys in list order, so a sort or grouping result can be compared against a vector
// literal.
std::vector<juce::String> keysOf (const std::vector<PresetListEntry>& list)
{
    std::vector<juce::String> keys;
    for (const auto& entry : list)
        keys.push_back (entry.key);
    return keys;
}

// Used where grouping rewrites names: "Factory/Sub/Buried" is listed under the name "Buried".
std::vector<juce::String> namesOf (const std::vector<PresetListEntry>& list)
{
    std::vector<juce::String> names;
    for (const auto& entry : list)
        names.push_back (entry.name);
    return names;
}
} // namespace

TEST (PresetOrder, NaturalOrderWithoutRegardToCase)
{
    // When aFirst and bFirst are both false, the two keys rank equal: "User/abc" against
    // "User/ABC" is false both ways. A strict order never has both true.
    const struct { const char* a; const char* b; bool aFirst; bool bFirst; } cases[] = {
        { "User/Take 2", "User/Take 10", true, false },      // digits by value
        { "User/Take 9", "User/Take 10", true, false },
        { "Factory/A", "factory/b", true, false },           // letters as upper case
        { "User/abc", "User/ABC", false, false },            // equal without case
        { "User/_x", "User/a", true, false },                // other characters before letters
        { "User/-x", "User/0", true, false },                // ... and before digits
        { "User/a  b", "User/a b", false, false },           // a run of spaces is one position
        { "Factory/Crunchy Mess", "Factory/Default", true, false },
        { "Factory/Default", "Factory/Exciting Mix Bus", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " | " + c.b);
        // Asking in both directions tells "before" apart from "equal", which a single call cannot
        // do.
        EXPECT_EQ (kiro::isBeforeInNaturalOrder (c.a, c.b), c.aFirst);
        EXPECT_EQ (kiro::isBeforeInNaturalOrder (c.b, c.a), c.bFirst);
    }
}

// The whole key is sorted, folder included, so "Loose" falls between the Factory and User keys.
// "factory/aaa" comes first because case is ignored and "aaa" is before "Crunchy".
TEST (PresetOrder, FlatListGivesDefaultNoPlaceOfItsOwn)
{
    auto list = entriesFor ({ "User/Take 10", "Factory/Exciting Mix Bus", "Loose", "Factory/Default",
                              "User/Take 2", "Factory/Crunchy Mess", "factory/aaa" });
    // The sort works in place on the vector.
    kiro::sortPresetListNaturally (list);

    EXPECT_EQ (keysOf (list), (std::vector<juce::String> { "factory/aaa", "Factory/Crunchy Mess", "Factory/Default",
                                                           "Factory/Exciting Mix Bus", "Loose", "User/Take 2",
                                                           "User/Take 10" }));
}

TEST (PresetKeys, FactoryKeysAreEveryFolderButUser)
{
    // Any first folder other than User counts as factory, including "Users". "User" is matched
    // without regard to case or surrounding spaces. A key with no folder, the bare "User" and the
    // empty key are not factory.
    const struct { const char* key; bool factory; } cases[] = {
        { "Factory/Default", true },
        { "Factory/Sub/X", true },
        { "Factory\\Default", true },        // backslashes count as separators here
        { "  Factory/Default ", true },
        { "Other/Preset", true },
        { "Users/Preset", true },
        { "User/My Take", false },
        { "  user/my take  ", false },
        { "USER/Loud", false },
        { "User\\Loud", false },
        { "Loose", false },                  // no folder: directly in Presets
        { "User", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        EXPECT_EQ (kiro::isFactoryPresetKey (c.key), c.factory);
    }
}

TEST (PresetKeys, SplitTakesTheFirstFolderAndTheLastName)
{
    // Folder and leaf start as "(unset)", so each case also shows whether the out-parameters were
    // written. "Factory/Sub/" writes both and still fails on the empty leaf, while "Factory/"
    // leaves them untouched. Unlike isFactoryPresetKey, a backslash is not a separator here.
    const struct { const char* key; bool ok; const char* folder; const char* leaf; } cases[] = {
        { "Factory/Default", true, "Factory", "Default" },
        { "Factory/Sub/X", true, "Factory", "X" },
        { "User/x.tov", true, "User", "x.tov" },
        { "a/b", true, "a", "b" },
        { "Factory/Sub/", false, "Factory", "" },   // parts taken, but the leaf is empty
        { "Factory//", false, "Factory", "" },
        { "Factory/", false, "(unset)", "(unset)" },
        { "/Default", false, "(unset)", "(unset)" },
        { "Loose", false, "(unset)", "(unset)" },
        { "Factory\\Default", false, "(unset)", "(unset)" },
        { "", false, "(unset)", "(unset)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        juce::String folder ("(unset)"), leaf ("(unset)");
        // The return value and the out-parameters are checked separately, because a failing split
        // may still have written them.
        EXPECT_EQ (kiro::splitPresetKey (c.key, folder, leaf), c.ok);
        EXPECT_EQ (folder, c.folder);
        EXPECT_EQ (leaf, c.leaf);
    }
}

// Groups are keyed by the exact first folder, and entries take their leaf as name. Factory is
// ordered by name with Default first, so "Buried" from "Factory/Sub/Buried" lands before "Crunchy
// Mess", although ordering by key would put it last.
TEST (PresetGrouping, GroupsByFirstFolderWithDefaultFirstInFactory)
{
    const auto groups = kiro::groupPresetsByFolder (entriesFor ({
        "Factory/Crunchy Mess", "Factory/Default", "Factory/Exciting Mix Bus", "Factory/Sub/Buried",
        "User/Take 10", "User/take 2", "User/Take 1", "Loose", "another", "factory/x", "factory/DEFAULT" }));

    // Expects three groups: Factory, User and the lower-case factory.
    ASSERT_EQ (groups.groups.size(), 3u);
    // In byte order the capitals 'F' and 'U' sort before lower-case 'f', so "Factory" is the first
    // key.
    EXPECT_EQ (groups.groups.begin()->first, "Factory");   // case-sensitive map order
    EXPECT_EQ (namesOf (groups.groups.at ("Factory")),
               (std::vector<juce::String> { "Default", "Buried", "Crunchy Mess", "Exciting Mix Bus" }));
    // Only the name changes; the entry keeps its full key.
    EXPECT_EQ (groups.groups.at ("Factory")[1].key, "Factory/Sub/Buried");
    // User is in natural order with case ignored: 1, 2, 10, although "take 2" is lower case.
    EXPECT_EQ (namesOf (groups.groups.at ("User")), (std::vector<juce::String> { "Take 1", "take 2", "Take 10" }));

    // A folder that differs only in case is a group of its own, with the same rule.
    EXPECT_EQ (keysOf (groups.groups.at ("factory")), (std::vector<juce::String> { "factory/DEFAULT", "factory/x" }));

    // Keys with no folder stay ungrouped, in case-blind order ("another" before "Loose").
    EXPECT_EQ (keysOf (groups.ungrouped), (std::vector<juce::String> { "another", "Loose" }));
}

TEST (PresetGrouping, EmptyListGivesTheDefaultFallback)
{
    // An empty input gives no groups and exactly one ungrouped fallback entry.
    const auto groups = kiro::groupPresetsByFolder ({});
    EXPECT_TRUE (groups.groups.empty());
    ASSERT_EQ (groups.ungrouped.size(), 1u);
    EXPECT_EQ (groups.ungrouped[0].key, "Factory/Default");
    EXPECT_EQ (groups.ungrouped[0].name, "Default");

    // Only loose presets: no fallback entry is added.
    EXPECT_EQ (keysOf (kiro::groupPresetsByFolder (entriesFor ({ "Loose" })).ungrouped),
               (std::vector<juce::String> { "Loose" }));
}

TEST (PresetStepping, StepsThroughTheFlatListAndWraps)
{
    // The list is used in the order given: Crunchy Mess, Default, Loose, Take 2, at indices 0 to
    // 3.
    const auto list = entriesFor ({ "Factory/Crunchy Mess", "Factory/Default", "Loose", "User/Take 2" });

    // A current key that is empty or not listed counts as standing on index 0. So +1 gives index 1
    // ("Factory/Default"), and -1 wraps to index 3 ("User/Take 2").
    const struct { const char* current; int direction; const char* expected; } cases[] = {
        { "Factory/Default", +1, "Loose" },
        { "Factory/Default", -1, "Factory/Crunchy Mess" },
        { "User/Take 2", +1, "Factory/Crunchy Mess" },        // wraps from the last
        { "Factory/Crunchy Mess", -1, "User/Take 2" },        // wraps from the first
        { "user/take 2", -1, "Loose" },                       // found without regard to case
        { "  Loose  ", +1, "User/Take 2" },                   // trimmed
        { "", +1, "Factory/Default" },                        // empty: from the first entry
        { "   ", -1, "User/Take 2" },
        { "User/Gone", +1, "Factory/Default" },               // not listed: from the first entry
        { "User/Gone", -1, "User/Take 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " " + juce::String (c.direction));
        EXPECT_EQ (kiro::stepPresetKey (list, c.current, c.direction), c.expected);
    }
}

TEST (PresetStepping, SingleEntryReloadsItselfAndEmptyListGivesNothing)
{
    const auto single = entriesFor ({ "Factory/Default" });
    // With one entry, a step in either direction wraps back onto that entry.
    EXPECT_EQ (kiro::stepPresetKey (single, "Factory/Default", +1), "Factory/Default");
    // The unlisted key counts as index 0, and -1 wraps to index 0 again.
    EXPECT_EQ (kiro::stepPresetKey (single, "User/Other", -1), "Factory/Default");
    // An empty list has nothing to step to, so the returned string is empty.
    EXPECT_TRUE (kiro::stepPresetKey ({}, "Factory/Default", +1).isEmpty());
}
