#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Small operations on parameter trees that prepare a state for a slot block:
    the XML-to-bytes block of a PARAMETERS_KIRO tree without the session's own
    properties (active slot, bypass). No locks of their own. */
namespace kiro
{
/** Every PARAM at any depth whose id names a parameter gets that parameter's
    default value; other elements are left alone. */
void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

/** Removes what a slot must not store: the active-slot property and bypass. */
void stripSessionProperties (juce::ValueTree& tree);

/** Removes every direct PARAM child with that id. */
void removeParamById (juce::ValueTree& tree, const juce::String& id);

/** Replaces to's PARAM of that id by a copy of from's first one; false when
    from has none (to then has none either). */
bool carryOverParam (const juce::ValueTree& from, juce::ValueTree& to, const juce::String& id);

/** False, with the block emptied, when the tree makes no XML. */
bool writeTreeToBlock (const juce::ValueTree& tree, juce::MemoryBlock& block);

/** Reads legacy filter values as Off in a tree saved before the filters had
    Off sentinels; a tree that carries the sentinel version is left alone. */
void upgradeFilterSentinels (juce::ValueTree& tree);

/** The tree of a slot block; invalid when the block is empty or does not parse. */
juce::ValueTree readSlotBlock (const juce::MemoryBlock& block);

/** A block that parses into a tree of the given type. */
bool isValidSlotBlock (const juce::MemoryBlock& block, const juce::Identifier& treeType);
} // namespace kiro
