#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** A slot's reference values and their text form, the base string:
    "inputGain=0.500000000;outputGain=0.500000000;..." with every tracked id in
    bit order and nine decimals, so that a reference survives a save exactly. */
namespace kiro
{
inline constexpr int numTrackedParameters = 21;

/** Normalised reference values in the bit order of the tracked ids. */
using SlotReferenceValues = std::array<float, numTrackedParameters>;

/** Position of an id among the tracked ids (exact match), or -1. */
int trackedParameterIndex (const juce::String& id) noexcept;

/** Limited to 0..1; a value that is not a number reads as 0. */
float limitToUnit (double value) noexcept;

juce::String makeBaseString (const SlotReferenceValues& values);

/** The lenient reading used for a slot's own base string: unreadable numbers
    read as 0, foreign ids are ignored, a later duplicate wins. values is reset
    to 0 first; returns whether any tracked id was given. */
bool parseLenientBaseString (const juce::String& text, SlotReferenceValues& values);

/** The strict reading used for base strings inside a saved state. Starting from
    values (the slot's own values), every tracked id given replaces its entry.
    The base is refused as a whole (values untouched, false) when a piece has no
    id, a number is not strict, an id repeats with another value, or no tracked
    id is given at all. */
bool parseStrictBaseString (const juce::String& text, SlotReferenceValues& values);
} // namespace kiro
