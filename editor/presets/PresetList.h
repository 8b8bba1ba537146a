#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The editor's view of the presets on disk: one flat list of preset keys
// ("Factory/Default", "User/My Take"), the folder grouping the browser shows,
// and the rules of the two key checks and of stepping with "<" and ">".
namespace kiro
{
struct PresetListEntry
{
    juce::String key;
    /** The text shown: the key in the flat list, the leaf name once grouped. */
    juce::String name;
};

struct PresetGroups
{
    /** Folder name -> its presets. Folders are told apart and ordered case-sensitively. */
    std::map<juce::String, std::vector<PresetListEntry>> groups;
    /** Entries whose key has no usable folder part. */
    std::vector<PresetListEntry> ungrouped;
};

/** The order of every preset list: digits by value, letters without regard to
    case, any other character before letters and digits. True when a sorts first. */
bool isBeforeInNaturalOrder (const juce::String& a, const juce::String& b);

/** Sorts a flat list by key in natural order; equal keys keep their order. */
void sortPresetListNaturally (std::vector<PresetListEntry>& list);

/** Whether a key names a preset the user may not delete: every key with a
    folder that is not "User" (any case); surrounding white space and
    backslashes are tolerated. Keys without a folder are not factory presets. */
bool isFactoryPresetKey (const juce::String& key);

/** Splits "Folder/.../Leaf" into the first folder and the last name. False,
    with folder and leaf untouched when the key has no folder or ends in '/',
    and false when either part is empty. Backslashes are not separators here. */
bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& leaf);

/** Groups a flat list by its first folder, each entry named by its leaf. A
    "Factory" group (any case) lists "Factory/Default" first. An empty list
    gives the single ungrouped entry {"Factory/Default", "Default"}. */
PresetGroups groupPresetsByFolder (const std::vector<PresetListEntry>& presetList);

/** The key that "<" (direction -1) or ">" (+1) loads from currentKey,
    wrapping at both ends. A blank current key or one not in the list
    (compared without regard to case) counts as the first entry. Empty when
    the list is. */
juce::String stepPresetKey (const std::vector<PresetListEntry>& presetList, const juce::String& currentKey, int direction);
} // namespace kiro
