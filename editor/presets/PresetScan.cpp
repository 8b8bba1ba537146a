/*
 * Walks a presets folder depth first and collects the key of each ".tov" file relative to the
 * root. scanPresets creates a missing folder, turns the keys into entries named by their keys, and
 * sorts them naturally.
 */
#include "editor/presets/PresetScan.h"

namespace kiro
{
void collectPresetFiles (const juce::File& folder, const juce::File& root, std::vector<juce::String>& keys)
{
    // An empty path or one that is not a directory adds nothing, which also ends the recursion.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    // The listing is one level deep and does not follow links; the recursion is done here so that
    // linked directories can be skipped below.
    const auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                 juce::File::FollowSymlinks::no);

    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            if (! child.isSymbolicLink())
                collectPresetFiles (child, root, keys);

            continue;
        }

        if (! child.getFileName().endsWithIgnoreCase (".tov"))
            continue;

        auto key = child.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        // A file at "<root>/Factory/Warm.tov" gives "Factory/Warm"; lastIndexOf is case-sensitive,
        // which is why an upper-case extension stays in the key.
        const auto extension = key.lastIndexOf (".tov");

        if (extension >= 0)
            key = key.substring (0, extension);

        keys.push_back (key);
    }
}

std::vector<PresetListEntry> scanPresets (const juce::File& presetsFolder)
{
    // Creation is attempted only for a non-empty path; if it fails, the scan below finds no
    // directory and returns an empty list.
    if (presetsFolder.getFullPathName().isNotEmpty() && ! presetsFolder.exists())
        presetsFolder.createDirectory();

    std::vector<juce::String> keys;
    collectPresetFiles (presetsFolder, presetsFolder, keys);

    std::vector<PresetListEntry> list;
    list.reserve (keys.size());

    for (const auto& key : keys)
        list.push_back ({ key, key });

    sortPresetListNaturally (list);
    return list;
}
} // namespace kiro
