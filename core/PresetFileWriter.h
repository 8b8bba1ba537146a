#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Outcome of saving a preset. The editor picks its dialog by the code and
    never shows the message, which is for logs. */
struct PresetFileResult
{
    enum Code
    {
        saved = 0,
        invalidName = 1,
        folderNotCreated = 2,
        noWriteAccess = 3,
        temporaryNotOpened = 4,
        writeFailed = 5,
        notReplaced = 6,
        notSerialisable = 7
    };

    int code = saved;
    juce::String message;

    bool wasSaved() const noexcept { return code == saved; }
};

namespace kiro
{
/** The target's folder exists (created when missing) and the target, or the
    folder when there is no target yet, is writable. Codes 0, 2, 3. */
PresetFileResult preparePresetTarget (const juce::File& file);

/** Writes the live parameter state (without isStateA) as preset XML through
    a temporary file that then replaces the target. Codes 0 and 2 to 7; a
    failure before the replacement leaves the target as it was. */
PresetFileResult writePresetFile (juce::AudioProcessorValueTreeState& parameters, const juce::File& file);
} // namespace kiro
