/*
 * Builds the flat row list of the preset browser from grouped presets and filters it by the
 * folders the user has folded. buildPresetBrowserRows produces every row once.
 * rememberPresetFolders adds newly seen folders to the caller's expansion map, and
 * visiblePresetBrowserRows then drops the preset rows under folded headers. The height helpers
 * size the browser from the count of visible rows. The expansion map is the only state; it is
 * owned by the caller and keyed by folder name.
 */
#include "editor/presets/PresetBrowserRows.h"

#include <algorithm>

namespace kiro
{
std::vector<PresetBrowserRow> buildPresetBrowserRows (const PresetGroups& groups, const juce::String& currentKey)
{
    // The folder names are copied out of the group map so that they can be reordered apart from
    // the map's own key order.
    std::vector<juce::String> folders;

    for (const auto& group : groups.groups)
        folders.push_back (group.first);

    // The names are compared lower-cased, so case does not affect the order; the stable sort keeps
    // names that differ only in case in map order.
    std::stable_sort (folders.begin(), folders.end(), [] (const juce::String& a, const juce::String& b)
                      { return isBeforeInNaturalOrder (a.toLowerCase(), b.toLowerCase()); });

    const auto factory = std::find_if (folders.begin(), folders.end(), [] (const juce::String& folder)
                                       { return folder.equalsIgnoreCase ("Factory"); });

    // rotate moves only the first "Factory" match to the front and keeps the order of the rest:
    // [A, Factory, B] becomes [Factory, A, B].
    if (factory != folders.end())
        std::rotate (folders.begin(), factory, factory + 1);

    std::vector<PresetBrowserRow> rows;

    for (const auto& folder : folders)
    {
        // The key keeps the name as found, for the expansion map and the lookup below; only the
        // label is upper-cased for display.
        rows.push_back ({ PresetRowKind::folderHeader, folder, folder.toUpperCase(), false });

        for (const auto& entry : groups.groups.at (folder))
            rows.push_back ({ PresetRowKind::preset, entry.key, entry.name, entry.key == currentKey });
    }

    // The fixed rows always come last, even when there are no folders.
    rows.push_back ({ PresetRowKind::separator, {}, {}, false });
    rows.push_back ({ PresetRowKind::savePreset, {}, {}, false });
    rows.push_back ({ PresetRowKind::deleteCurrentPreset, {}, {}, false });
    return rows;
}

juce::String presetFolderName (const PresetBrowserRow& header)
{
    return header.key.isNotEmpty() ? header.key : header.label;
}

bool isPresetFolderExpanded (const PresetFolderExpansion& expansion, const PresetBrowserRow& header)
{
    const auto found = expansion.find (presetFolderName (header));
    // A folder that is absent counts as expanded, so a folder never seen before shows open.
    return found == expansion.end() || found->second;
}

void rememberPresetFolders (const std::vector<PresetBrowserRow>& rows, PresetFolderExpansion& expansion)
{
    // emplace leaves an existing entry untouched, so a folder stored as false stays folded.
    for (const auto& row : rows)
        if (row.kind == PresetRowKind::folderHeader)
            expansion.emplace (presetFolderName (row), true);
}

std::vector<PresetBrowserRow> visiblePresetBrowserRows (const std::vector<PresetBrowserRow>& allRows,
                                                        const PresetFolderExpansion& expansion)
{
    std::vector<PresetBrowserRow> visible;
    // This starts as true, so any presets that come before the first header stay visible.
    bool folderExpanded = true;

    for (const auto& row : allRows)
    {
        // Each header sets the state for the presets beneath it; headers and fixed rows are always
        // kept.
        if (row.kind == PresetRowKind::folderHeader)
            folderExpanded = isPresetFolderExpanded (expansion, row);
        else if (row.kind == PresetRowKind::preset && ! folderExpanded)
            continue;

        visible.push_back (row);
    }

    return visible;
}

int presetBrowserOpeningHeight (int visibleRows)
{
    // Negative counts count as 0. For example, 5 rows give 140 + 8 = 148, and 20 rows are capped
    // at 14 × 28 + 8 = 400.
    return juce::jmin (juce::jmax (visibleRows, 0) * presetBrowserRowHeight,
                       presetBrowserMaxVisibleRows * presetBrowserRowHeight) + 8;
}

int presetBrowserFittedHeight (int visibleRows)
{
    // The floor is 84 px with no border added: 1 row gives 36, which is lifted to 84, and 3 rows
    // give 92.
    return juce::jmax (3 * presetBrowserRowHeight,
                       juce::jmin (visibleRows, presetBrowserMaxVisibleRows) * presetBrowserRowHeight + 8);
}
} // namespace kiro
