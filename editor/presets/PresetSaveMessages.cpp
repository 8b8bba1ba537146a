/*
 * Maps a save result code to a dialog: 1 asks for another name, 2 to 6 and 7 share the retry text
 * under different titles, and any other code gets a title with an empty message.
 */
#include "editor/presets/PresetSaveMessages.h"

namespace kiro
{
PresetMessage presetSaveFailureMessage (int code)
{
    const juce::String retry ("We couldn't save your preset. Please try again.");

    if (code == 1)
        return { "Invalid Name", "This preset name can't be used. Please choose another name." };
    if (code >= 2 && code <= 6)
        return { "Preset not saved", retry };
    if (code == 7)
        return { "Save Failed", retry };
    return { "Save Failed", {} };
}
} // namespace kiro
