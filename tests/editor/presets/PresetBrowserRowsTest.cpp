/*
 * Tests the functions that turn preset keys into preset browser rows and size the browser. Keys
 * are grouped by folder and built into rows: folder headers, presets with the current one marked,
 * then a separator, a save row and a delete row. A folder expansion map, filled from the rows,
 * decides which presets stay visible. The row count then gives the opening and fitted heights.
 * describe reduces rows to short strings, so each expectation reads as a list.
 */
#include "editor/presets/PresetBrowserRows.h"

#include <gtest/gtest.h>

#include <vector>

using kiro::PresetBrowserRow;
using kiro::PresetRowKind;

namespace
{
// Each key is also used as the entry's second field.
std::vector<kiro::PresetListEntry> entriesFor (const std::vector<juce::String>& keys)
{
    std::vector<kiro::PresetListEntry> list;
    for (const auto& key : keys)
        list.push_back ({ key, key });
    return list;
}

/** One line per row: "H:FACTORY", "P:Default*" (current), "-", "S", "D". */
std::vector<juce::String> describe (const std::vector<PresetBrowserRow>& rows)
{
    std::vector<juce::String> lines;
    for (const auto& row : rows)
    {
        switch (row.kind)
        {
            case PresetRowKind::folderHeader: lines.push_back ("H:" + row.label); break;
            case PresetRowKind::preset: lines.push_back ("P:" + row.label + (row.isCurrent ? "*" : "")); break;
            case PresetRowKind::separator: lines.push_back ("-"); break;
            case PresetRowKind::savePreset: lines.push_back ("S"); break;
            case PresetRowKind::deleteCurrentPreset: lines.push_back ("D"); break;
        }
    }
    return lines;
}

std::vector<PresetBrowserRow> rowsFor (const std::vector<juce::String>& keys, const juce::String& current)
{
    return kiro::buildPresetBrowserRows (kiro::groupPresetsByFolder (entriesFor (keys)), current);
}

/** The shipped-like library: Default and 19 more factory presets, two user presets. */
std::vector<juce::String> twentyFactoryAndTwoUser()
{
    // "Mine 10" comes before "Mine 2" in the input, so natural sorting has to reorder them; the
    // rows are 2 headers, 20 factory presets, 2 user presets and the 3 fixed rows, 27 in all.
    std::vector<juce::String> keys { "Factory/Default", "User/Mine 10", "User/Mine 2" };
    for (int i = 1; i <= 19; ++i)
        keys.push_back ("Factory/Preset " + juce::String (i));
    return keys;
}
} // namespace

TEST (PresetBrowserRows, FactoryFirstThenFoldersInNaturalOrderThenTheFixedRows)
{
    const auto rows = rowsFor ({ "User/Take 10", "User/Take 2", "Factory/Crunchy Mess", "Factory/Default",
                                 "1 Digits/Early", "Loose", "alpha/Zed" },
                               "User/Take 2");

    // Factory comes first with Default at its top; the other folders follow in case-insensitive
    // natural order, with headers upper-cased.
    EXPECT_EQ (describe (rows), (std::vector<juce::String> {
        "H:FACTORY", "P:Default", "P:Crunchy Mess", "H:1 DIGITS", "P:Early", "H:ALPHA", "P:Zed",
        "H:USER", "P:Take 2*", "P:Take 10", "-", "S", "D" }));   // "Loose" has no row

    // A header's key is the folder as written, a preset's key is the full key, and the separator
    // has an empty key and label.
    EXPECT_EQ (rows[0].key, "Factory");
    EXPECT_EQ (rows[1].key, "Factory/Default");
    EXPECT_EQ (rows[5].key, "alpha");
    EXPECT_TRUE (rows[10].key.isEmpty() && rows[10].label.isEmpty());
}

TEST (PresetBrowserRows, FoldersDifferingOnlyInCaseFromFactory)
{
    // The first of them in sorted order moves to the front, the other keeps its place.
    const auto rows = rowsFor ({ "factory/b", "FACTORY/a", "FACTORY/Default", "Alpha/x", "factory/DEFAULT" }, {});

    EXPECT_EQ (describe (rows), (std::vector<juce::String> {
        "H:FACTORY", "P:Default", "P:a", "H:ALPHA", "P:x", "H:FACTORY", "P:DEFAULT", "P:b", "-", "S", "D" }));
    EXPECT_EQ (rows[0].key, "FACTORY");
    EXPECT_EQ (rows[5].key, "factory");
}

TEST (PresetBrowserRows, CurrentRowMatchesTheKeyExactly)
{
    // "user/mine" does not mark "User/Mine": the match is case-sensitive.
    const auto rows = rowsFor ({ "Factory/Default", "User/Mine" }, "user/mine");
    for (const auto& row : rows)
        EXPECT_FALSE (row.isCurrent) << row.key;

    // With no presets the three fixed rows still appear.
    EXPECT_EQ (describe (rowsFor ({}, "Factory/Default")), (std::vector<juce::String> { "-", "S", "D" }));
}

TEST (PresetBrowserRows, FoldingHidesPresetsAndShrinksTheBrowser)
{
    const auto rows = rowsFor (twentyFactoryAndTwoUser(), "Factory/Preset 3");
    ASSERT_EQ (rows.size(), 27u);

    kiro::PresetFolderExpansion expansion;
    kiro::rememberPresetFolders (rows, expansion);
    // Every folder seen in the rows is remembered as open.
    EXPECT_EQ (expansion, (kiro::PresetFolderExpansion { { "Factory", true }, { "User", true } }));

    // Folding Factory removes its 20 presets, 27 to 7; folding User removes 2, 27 to 25. The
    // heights fit 28 px a row plus 8, capped at 400: 7 rows give 204 and 5 rows give 148.
    const struct { const char* name; bool factoryOpen; bool userOpen; std::size_t visible; int openingHeight; int fittedHeight; } cases[] = {
        { "both unfolded", true, true, 27, 400, 400 },
        { "factory folded", false, true, 7, 204, 204 },
        { "user folded", true, false, 25, 400, 400 },
        { "both folded", false, false, 5, 148, 148 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expansion["Factory"] = c.factoryOpen;
        expansion["User"] = c.userOpen;

        const auto visible = kiro::visiblePresetBrowserRows (rows, expansion);
        EXPECT_EQ (visible.size(), c.visible);
        EXPECT_EQ (kiro::presetBrowserOpeningHeight (static_cast<int> (visible.size())), c.openingHeight);
        EXPECT_EQ (kiro::presetBrowserFittedHeight (static_cast<int> (visible.size())), c.fittedHeight);
    }

    expansion = { { "Factory", false }, { "User", true } };
    EXPECT_EQ (describe (kiro::visiblePresetBrowserRows (rows, expansion)),
               (std::vector<juce::String> { "H:FACTORY", "H:USER", "P:Mine 2", "P:Mine 10", "-", "S", "D" }));

    // Remembering the rows again keeps a folded folder folded and learns new ones.
    kiro::rememberPresetFolders (rowsFor ({ "Extra/One", "Factory/Default" }, {}), expansion);
    EXPECT_EQ (expansion, (kiro::PresetFolderExpansion { { "Extra", true }, { "Factory", false }, { "User", true } }));
}

TEST (PresetBrowserRows, FolderNamesAndRowsBeforeTheFirstHeader)
{
    // A header with an empty key is named by its label, so the map is looked up under "LOOSE".
    const PresetBrowserRow unnamedHeader { PresetRowKind::folderHeader, {}, "LOOSE", false };
    EXPECT_EQ (kiro::presetFolderName (unnamedHeader), "LOOSE");

    const std::vector<PresetBrowserRow> rows {
        { PresetRowKind::preset, "Early", "Early", false },
        unnamedHeader,
        { PresetRowKind::preset, "In", "In", false },
        { PresetRowKind::separator, {}, {}, false },
    };

    const kiro::PresetFolderExpansion expansion { { "LOOSE", false } };
    // A preset before the first header belongs to no folder and stays visible; the folded header
    // hides "In" but not the separator.
    EXPECT_EQ (describe (kiro::visiblePresetBrowserRows (rows, expansion)),
               (std::vector<juce::String> { "P:Early", "H:LOOSE", "-" }));
    EXPECT_FALSE (kiro::isPresetFolderExpanded (expansion, unnamedHeader));
    // A folder missing from the map counts as expanded.
    EXPECT_TRUE (kiro::isPresetFolderExpanded ({}, unnamedHeader));
}

TEST (PresetBrowserRows, HeightsForFewRows)
{
    // Opening height is 28 per row plus 8, capped at 400; fitted height uses the same numbers but
    // never goes below 84, so 2 rows open at 64 but fit at 84.
    const struct { int rows; int opening; int fitted; } cases[] = {
        { 3, 92, 92 }, { 2, 64, 84 }, { 0, 8, 84 }, { 14, 400, 400 }, { 15, 400, 400 }, { 40, 400, 400 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        EXPECT_EQ (kiro::presetBrowserOpeningHeight (c.rows), c.opening);
        EXPECT_EQ (kiro::presetBrowserFittedHeight (c.rows), c.fitted);
    }
}
