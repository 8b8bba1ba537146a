#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace kiro::e2e
{
/** Every file and folder below a root, with what shows a write: size and
    modification time. Symbolic links are recorded, never followed. */
class FileTreeSnapshot
{
public:
    explicit FileTreeSnapshot (const juce::File& root);

    /** Paths relative to the root, '/'-separated, that were added, removed or
        changed since `before`, except those `allowed` accepts. */
    juce::StringArray changesSince (const FileTreeSnapshot& before,
                                    const std::function<bool (const juce::String& relativePath)>& allowed) const;

private:
    struct Entry
    {
        bool isFolder = false;
        juce::int64 size = 0;
        juce::int64 modifiedNs = 0;

        bool operator== (const Entry& other) const noexcept
        {
            return isFolder == other.isFolder && size == other.size && modifiedNs == other.modifiedNs;
        }
    };

    void add (const juce::String& absolutePath, const juce::String& relativePath);

    std::map<juce::String, Entry> entries;
};
} // namespace kiro::e2e
