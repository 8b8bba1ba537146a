#pragma once

#include <juce_core/juce_core.h>

namespace kiro::test
{
/** A fresh folder under the system's temporary folder, removed with its
    content when the test ends. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        // A random name: tests run in parallel processes, which would all pick
        // the same "next free" name.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kiro-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
} // namespace kiro::test
