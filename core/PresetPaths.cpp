/*
 * Maps '/'-separated relative paths onto files under a folder by appending each segment literally.
 * A segment that is empty, "." or "..", or that holds the platform separator, yields the empty
 * File, and the result is confirmed with isAChildOf.
 */
#include "core/PresetPaths.h"

namespace kiro
{
juce::File fileBelow (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || relativePath.isEmpty())
        return {};

    auto path = folder.getFullPathName();

    for (const auto& segment : juce::StringArray::fromTokens (relativePath, "/", {}))
    {
        if (segment.isEmpty() || segment == "." || segment == ".."
            || segment.containsChar (juce::File::getSeparatorChar()))
            return {};

        // The segment is appended to the full path name rather than passed to getChildFile, so it
        // is taken literally.
        path << juce::File::getSeparatorString() << segment;
    }

    const juce::File file (path);
    return file.isAChildOf (folder) ? file : juce::File();
}

juce::File fileDirectlyIn (const juce::File& folder, const juce::String& fileName)
{
    const auto file = fileBelow (folder, fileName);
    // A name with '/' can pass fileBelow yet land deeper, so the parent check limits it to a
    // single segment.
    return file != juce::File() && file.getParentDirectory() == folder ? file : juce::File();
}
} // namespace kiro
