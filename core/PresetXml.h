#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Checks and repairs of parameter trees read from outside: preset files and
    saved states. */
namespace kiro
{
/** A decimal number with optional sign, fraction and exponent, nothing else,
    and finite. Independent of the C locale. */
bool parseStrictNumber (const juce::String& text, double& value);

/** The root is the parameter tree's type (any case); every child is an empty
    PARAM (any case) whose id names a parameter and whose value is a strict
    number; a repeated id carries the same number; no element carries an
    encoded binary ("base64:") attribute. */
bool validatePresetXml (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters);

/** Brings a valid tree of the parameter tree's type into line with the
    layout: drops unknown, excluded and repeated PARAMs, clamps and snaps
    every value, and adds the missing parameters at their current values.
    On failure the tree is left unchanged. */
bool fillMissingParams (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& excludedIds);

/** Sets the value of the first child with this id, appending a PARAM when
    there is none. */
void setParamValue (juce::ValueTree& tree, const juce::String& id, double value);

/** A real value clamped to the parameter's range and snapped by it. */
float snapToParameterRange (const juce::RangedAudioParameter& parameter, double value);

/** The parameter's current real value, snapped by its range. */
float currentParameterValue (const juce::RangedAudioParameter& parameter);
} // namespace kiro
