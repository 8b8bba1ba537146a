#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Reading a preset file into the live parameters. Preset files are outside
    input: they are bounded and checked as a whole before anything changes. */
namespace kiro
{
/** A preset is about 1 KB; anything past this is not one. */
inline constexpr size_t maxPresetFileBytes = 256 * 1024;

/** A preset has 23 elements; this bounds the parser's nesting depth. */
inline constexpr int maxPresetElementOpenings = 256;

/** Parses preset text; null when it does not parse or is not safe to parse
    (isSafeToParseXml). */
std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text);

/** Every element named exactly PARAM, depth first in document order. */
void collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes);

/** Sets every PARAM's value through the host-notifying setter, leaving
    bypassOn alone. */
bool applyPresetParams (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree);

/** Validates, repairs and applies a preset file's bytes. Returns false, with
    every parameter unchanged, when the data is refused. */
bool loadPresetData (juce::AudioProcessorValueTreeState& parameters, const void* data, size_t size);
} // namespace kiro
