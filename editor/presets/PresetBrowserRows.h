#pragma once

#include "editor/presets/PresetList.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The rows of the preset browser: a header per folder with its presets, then
// the fixed rows. Which rows show depends only on the rows and on which
// folders the user folded, so it is worked out here, apart from the list box.
namespace kiro
{
enum class PresetRowKind : int
{
    folderHeader = 0,
    preset = 1,
    separator = 2,
    savePreset = 3,
    deleteCurrentPreset = 4
};

struct PresetBrowserRow
{
    PresetRowKind kind = PresetRowKind::separator;
    /** Folder header: the folder name as found; preset: its key; else empty. */
    juce::String key;
    /** Folder header: the folder name upper-cased; preset: its leaf name; else empty. */
    juce::String label;
    /** Preset rows: the key is the active slot's preset key. */
    bool isCurrent = false;
};

/** Folder name -> expanded. A folder that is missing counts as expanded. */
using PresetFolderExpansion = std::map<juce::String, bool>;

constexpr int presetBrowserRowHeight = 28;
constexpr int presetBrowserMaxVisibleRows = 14;

/** Every row of a browser: the folders in natural order with "Factory" (the
    first folder equal to it in any case) in front, each header followed by
    its presets; then the separator, "Save Preset" and "Delete Current
    Preset". Presets without a folder get no row. A row is current when its
    key equals currentKey exactly. */
std::vector<PresetBrowserRow> buildPresetBrowserRows (const PresetGroups& groups, const juce::String& currentKey);

/** The name a folder header is remembered by: its key, or its label when the key is empty. */
juce::String presetFolderName (const PresetBrowserRow& header);

bool isPresetFolderExpanded (const PresetFolderExpansion& expansion, const PresetBrowserRow& header);

/** Adds every folder of the rows that is not yet known, expanded; folded
    folders stay folded. */
void rememberPresetFolders (const std::vector<PresetBrowserRow>& rows, PresetFolderExpansion& expansion);

/** The rows the list shows: headers and fixed rows always, presets only
    below an expanded header (presets before the first header show). */
std::vector<PresetBrowserRow> visiblePresetBrowserRows (const std::vector<PresetBrowserRow>& allRows,
                                                        const PresetFolderExpansion& expansion);

/** The browser's height when it opens: up to 14 rows of 28 px plus 8 px of border. */
int presetBrowserOpeningHeight (int visibleRows);

/** The height after a fold or unfold: as when opening, but never below three rows. */
int presetBrowserFittedHeight (int visibleRows);
} // namespace kiro
