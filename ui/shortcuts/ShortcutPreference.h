#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace tovUiShortcuts
{
/** Values of the processor's shortcut state word. Bit 0: shortcuts enabled.
    Bit 1: decided by the preference file, the switch or another instance, so
    a restored plug-in state no longer overrides it. */
enum : int
{
    enabledBit = 1,
    knownBit = 2,
    knownDisabled = knownBit,
    knownEnabled = knownBit | enabledBit
};

/** The product whose instances share the switch. */
inline constexpr const char* kiroProductName = "KIRO";

/** <application-data folder>/Tovrin/Rescale-<product>-Shortcuts.pref */
juce::File getPreferenceFile (const juce::String& productName);

/** The file's whole content must be exactly "1\n" or "0\n"; anything else
    (a carriage return, a missing line feed, more bytes) is no answer. */
std::optional<bool> parseEnabledPreference (const void* data, size_t numBytes) noexcept;

/** Sets the word to knownEnabled or knownDisabled from the product's
    preference file and returns true; leaves the word alone and returns false
    when the file is missing, unreadable or malformed. */
bool readEnabledPreference (std::atomic<int>& stateWord, const juce::String& productName);

/** Sets the word first, so that this instance follows the switch even when
    the file cannot be written, then replaces the file through a temporary
    file beside it. Returns whether the file now holds the new value. */
bool writeEnabledPreference (std::atomic<int>& stateWord, const juce::File& file, bool enabled);
} // namespace tovUiShortcuts
