#pragma once

#include "editor/presets/PresetList.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kiro
{
/** Appends the key of every ".tov" file (any case) below folder, relative to
    root with '/' separators and cut before its last ".tov" (so "Loud.TOV"
    keeps its extension in the key). Directories reached through a symbolic
    link are not entered: a link back to an ancestor would never end.
    Unreadable folders add nothing. */
void collectPresetFiles (const juce::File& folder, const juce::File& root, std::vector<juce::String>& keys);

/** The flat preset list of a Presets folder, sorted by key in natural order,
    each entry named by its key. Creates the folder when it is missing; an
    unusable folder gives an empty list. */
std::vector<PresetListEntry> scanPresets (const juce::File& presetsFolder);
} // namespace kiro
