/*
 * Implements the preset list rules in natural order: the factory-key test, splitting a key into
 * its first folder and leaf, grouping a flat list by folder, and stepping through the list with
 * wrap-around. Grouping splits each key, files the entry under its folder by leaf name, then sorts
 * each folder by lower-cased name and the ungrouped entries by lower-cased key. Stepping looks up
 * the current key without regard to case and moves by the direction modulo the list length.
 */
#include "editor/presets/PresetList.h"

#include <algorithm>

namespace kiro
{
namespace
{
const juce::String factoryDefaultKey ("Factory/Default");

bool isBeforeLowerCased (const juce::String& a, const juce::String& b)
{
    return isBeforeInNaturalOrder (a.toLowerCase(), b.toLowerCase());
}
} // namespace

bool isBeforeInNaturalOrder (const juce::String& a, const juce::String& b)
{
    // The second argument false makes compareNatural ignore case, so "preset 10" sorts after
    // "Preset 9".
    return a.compareNatural (b, false) < 0;
}

void sortPresetListNaturally (std::vector<PresetListEntry>& list)
{
    // A stable sort keeps entries with equal keys in the order the scan produced them.
    std::stable_sort (list.begin(), list.end(), [] (const PresetListEntry& a, const PresetListEntry& b)
                      { return isBeforeInNaturalOrder (a.key, b.key); });
}

bool isFactoryPresetKey (const juce::String& key)
{
    // Trimming and turning backslashes into slashes makes " Factory\Bass " a factory key;
    // "User/Bass" and a bare "Bass" are not.
    const auto normalised = key.trim().replaceCharacter ('\\', '/');

    if (! normalised.containsChar ('/'))
        return false;

    return ! normalised.startsWithIgnoreCase ("User/");
}

bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& leaf)
{
    const auto firstSlash = key.indexOfChar ('/');

    // Index -1 (no slash) and 0 (leading slash) fail, as does a slash in the last position, e.g.
    // "A/" with length 2 and slash at 1.
    if (firstSlash <= 0 || firstSlash >= key.length() - 1)
        return false;

    folder = key.substring (0, firstSlash);
    // Middle folders are dropped: "User/Drums/Kick" gives folder "User" and leaf "Kick"; for
    // "A/B/" the folder is written and the empty leaf makes the result false.
    leaf = key.substring (key.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && leaf.isNotEmpty();
}

PresetGroups groupPresetsByFolder (const std::vector<PresetListEntry>& presetList)
{
    PresetGroups result;

    for (const auto& entry : presetList)
    {
        juce::String folder, leaf;

        if (splitPresetKey (entry.key, folder, leaf))
            result.groups[folder].push_back ({ entry.key, leaf });
        else
            result.ungrouped.push_back (entry);
    }

    for (auto& [folder, entries] : result.groups)
    {
        const bool factoryGroup = folder.equalsIgnoreCase ("Factory");

        // The map tells folders apart by case, so "Factory" and "factory" are separate groups, and
        // each gets the default-first rule.
        std::stable_sort (entries.begin(), entries.end(), [factoryGroup] (const PresetListEntry& a, const PresetListEntry& b)
        {
            if (factoryGroup)
            {
                const bool aIsDefault = a.key.equalsIgnoreCase (factoryDefaultKey);
                const bool bIsDefault = b.key.equalsIgnoreCase (factoryDefaultKey);

                if (aIsDefault != bIsDefault)
                    return aIsDefault;
            }

            // Ties in the lower-cased name keep their incoming order because the sort is stable.
            return isBeforeLowerCased (a.name, b.name);
        });
    }

    std::stable_sort (result.ungrouped.begin(), result.ungrouped.end(), [] (const PresetListEntry& a, const PresetListEntry& b)
                      { return isBeforeLowerCased (a.key, b.key); });

    // Every entry lands in one of the two containers, so this fallback applies only to an empty
    // input list.
    if (result.groups.empty() && result.ungrouped.empty())
        result.ungrouped.push_back ({ factoryDefaultKey, "Default" });

    return result;
}

juce::String stepPresetKey (const std::vector<PresetListEntry>& presetList, const juce::String& currentKey, int direction)
{
    if (presetList.empty())
        return {};

    auto current = currentKey.trim();

    if (current.isEmpty())
        current = presetList.front().key;

    const auto found = std::find_if (presetList.begin(), presetList.end(), [&current] (const PresetListEntry& entry)
                                     { return entry.key.equalsIgnoreCase (current); });
    // A key not in the list counts as index 0, the same as a blank one.
    const auto currentIndex = found == presetList.end() ? 0 : static_cast<int> (std::distance (presetList.begin(), found));

    const auto count = static_cast<int> (presetList.size());
    // The double modulo wraps negatives: with 5 entries, index 0 and direction -1 give (-1 % 5 +
    // 5) % 5 = 4, the last entry.
    const auto index = ((currentIndex + direction) % count + count) % count;
    return presetList[static_cast<std::size_t> (index)].key;
}
} // namespace kiro
