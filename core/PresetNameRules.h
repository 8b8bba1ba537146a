#pragma once

#include <juce_core/juce_core.h>

/** Pure text rules for preset names, preset keys and shipped paths. */
namespace kiro
{
/** Longest user preset name, in Unicode characters. */
inline constexpr int maxPresetNameLength = 64;

/** Keys come from saved states and the editor; anything longer names no preset. */
inline constexpr int maxPresetKeyLength = 1024;

inline constexpr const char* invalidPresetNameMessage = "This preset name can't be used. Please choose another name.";

/** Trimmed, '\' turned into '/', leading '/' removed and "//" collapsed. */
juce::String normalisePresetKey (const juce::String& text);

/** Whether a normalised path may be written or deleted by the factory-preset
    update: relative, at least two segments, no empty, "." or ".." segment,
    no ':' and never under "User/". */
bool isInstallablePath (const juce::String& path);

/** The user-preset name rules. Returns false (and an empty name) when the
    text cannot name a preset file on every platform. */
bool sanitisePresetName (const juce::String& input, juce::String& name, juce::String& error);
} // namespace kiro
