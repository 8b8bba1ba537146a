#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tovRescale
{
/** The options of the UI-scale settings file ("Rescale-<product>"). */
juce::PropertiesFile::Options makeSettingsOptions (const juce::String& settingsName);

/** <application-data folder>/Tovrin/<settings name>.settings, beside the
    presets. Given to the framework explicitly: its own Linux default would
    be a folder in the home directory. */
juce::File getSettingsFile (const juce::String& settingsName);

/** The stored "percent", or 100 when the file is missing or unreadable or
    the value is not a step. Writes nothing. */
int readStoredPercent (const juce::String& settingsName);

/** Writes "percent" at once; the framework replaces the file through a
    temporary file beside it. */
bool writeStoredPercent (const juce::String& settingsName, int percent);
} // namespace tovRescale
