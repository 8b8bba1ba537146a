#pragma once

#include <juce_core/juce_core.h>

namespace kiro
{
struct PresetMessage
{
    juce::String title;
    juce::String message;
};

/** The dialog the editor shows for a failed save, by the library's result
    code (never its diagnostic text): 1 a name to change, 2 to 6 a save to
    retry, 7 a state that could not be written, anything else a bare title. */
PresetMessage presetSaveFailureMessage (int code);
} // namespace kiro
