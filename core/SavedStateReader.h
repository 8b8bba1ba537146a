#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Reading the slots of a saved plug-in state. Everything here only reads:
    a record that turns out unusable is marked invalid and nothing else
    happens, so a restore can refuse a state as a whole. */
namespace kiro
{
/** A slot block is 1 to 2 KB; anything declared much larger is not ours. */
inline constexpr size_t maxSlotBlockBytes = 1 << 20;

/** One slot as read from a saved state. */
struct RestoredSlot
{
    juce::MemoryBlock block;
    juce::String presetPath;
    juce::String baseString;
    std::uint32_t diffMask = 0;
    bool valid = false;
    bool dirty = false;
};

/** The framework's MemoryBlock text form ("<byte count>.<base-64>"), with the
    count accepted only as plain decimal digits that the payload can hold and
    no larger than maxSlotBlockBytes: the framework's own reader would
    allocate whatever the count says. */
bool decodeSlotBlockText (const juce::String& text, juce::MemoryBlock& block);

/** Reads slot "A" or "B" of a KiroState element: the block (validated,
    upgraded, filled in from the live parameters, stripped of session
    properties), preset key, reference values by the strict base rule, dirty
    mark and difference mask. */
RestoredSlot readRestoredSlot (const juce::XmlElement& state, const juce::String& letter,
                               const juce::AudioProcessorValueTreeState& parameters);
} // namespace kiro
