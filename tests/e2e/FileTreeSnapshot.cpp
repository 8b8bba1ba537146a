#include "FileTreeSnapshot.h"

#include <dirent.h>
#include <sys/stat.h>

namespace kiro::e2e
{
FileTreeSnapshot::FileTreeSnapshot (const juce::File& root)
{
    add (root.getFullPathName(), {});
}

// Walked with the system's calls: the framework's iterator skips hidden files
// unless asked and reports times in milliseconds, too coarse for a quick rewrite.
void FileTreeSnapshot::add (const juce::String& absolutePath, const juce::String& relativePath)
{
    struct stat info {};
    if (lstat (absolutePath.toRawUTF8(), &info) != 0)
        return;

    // A folder's own time moves with every file made in it: its entries tell what changed.
    const auto isFolder = S_ISDIR (info.st_mode);
    if (relativePath.isNotEmpty())
        entries[relativePath] = { isFolder, isFolder ? 0 : (juce::int64) info.st_size,
                                  isFolder ? 0 : (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec };

    if (! isFolder)
        return;

    auto* folder = opendir (absolutePath.toRawUTF8());
    if (folder == nullptr)
        return;

    while (const auto* item = readdir (folder))
    {
        const auto name = juce::String::fromUTF8 (item->d_name);
        if (name == "." || name == "..")
            continue;

        add (absolutePath + "/" + name, relativePath.isEmpty() ? name : relativePath + "/" + name);
    }

    closedir (folder);
}

juce::StringArray FileTreeSnapshot::changesSince (const FileTreeSnapshot& before,
                                                  const std::function<bool (const juce::String&)>& allowed) const
{
    juce::StringArray changes;

    for (const auto& [path, entry] : entries)
    {
        const auto old = before.entries.find (path);
        if (allowed (path))
            continue;

        if (old == before.entries.end())
            changes.add ("added " + path);
        else if (! (old->second == entry))
            changes.add ("changed " + path);
    }

    for (const auto& [path, entry] : before.entries)
        if (entries.count (path) == 0 && ! allowed (path))
            changes.add ("removed " + path);

    return changes;
}
} // namespace kiro::e2e
