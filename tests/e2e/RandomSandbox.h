#pragma once

#include <juce_core/juce_core.h>

namespace kiro::e2e
{
/** The folder a randomised session runs in: its HOME (with XDG_CONFIG_HOME
    inside), a working folder below it, and beside it the session's own files.
    Everything in it is watched, so a file written a few folders above the
    presets, or relative to the working folder, is still caught. */
class RandomSandbox
{
public:
    /** The folders below `root`, which is made when missing. */
    explicit RandomSandbox (const juce::File& rootFolder);

    juce::File root;
    juce::File home;
    juce::File config;
    juce::File workingFolder;
    juce::File tempFolder;  // the session's TMPDIR, watched like the rest
    juce::File toolsFolder; // first on the session's PATH
    juce::File stepLog;     // one line per step, written before the step
    juce::File typedText;   // the text the next typing step types
    juce::File openedLinks; // what the stand-in for the web browser was asked to open

    juce::File userPresets() const { return config.getChildFile ("Tovrin/KIRO/Presets/User"); }

    /** True for what the plug-in may write (its presets and its two settings
        files) and for the session's own files; paths relative to the root. */
    static bool mayChange (const juce::String& relativePath);

    /** The leaf name of the hostile preset names that climb out of the presets. */
    static constexpr const char* escapeName = "kiro-escape";

    /** Which of the folders above the presets (up to the file system's root)
        hold a file or folder of that name. */
    juce::StringArray escapesFound() const;
};
} // namespace kiro::e2e
