#pragma once

#include <juce_core/juce_core.h>

namespace kiro
{
/** The file at a '/'-separated relative path below a folder, or the empty
    File when the path is empty, has an empty, "." or ".." segment, or would
    land outside the folder. Each segment is appended literally: File's own
    getChildFile treats "~x" as a home-relative path on POSIX systems. */
juce::File fileBelow (const juce::File& folder, const juce::String& relativePath);

/** A file name placed directly in a folder, or the empty File when the name
    is not a single plain segment. */
juce::File fileDirectlyIn (const juce::File& folder, const juce::String& fileName);
} // namespace kiro
