#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** When a tracked parameter counts as changed against a slot's reference.
    Values are compared as the user reads them (0.1 dB, whole milliseconds,
    whole percent, filter Off zones), so automation jitter below the displayed
    resolution never marks a slot as modified. */
namespace kiro
{
/** How one parameter id is compared; looked up once per id so that the audio
    thread compares without searching or allocating. */
enum class DirtyRule
{
    decibelTenth,   // inputGain, outputGain, threshold
    milliseconds,   // releaseMs
    detail,
    percent,        // drive, mix
    outputHpf,
    outputLpf,
    sidechainHpf,
    wholeNumber,    // switches and choices
    hundredth       // depth, tilt, clarity and anything else
};

DirtyRule dirtyRuleFor (const juce::String& parameterId) noexcept;

/** step times the integer nearest to value / step (halves away from zero);
    value unchanged when either is not finite or step <= 0. */
double snapToStep (double value, double step) noexcept;

/** A normalised value moved to the resolution the comparison works at. */
float snapForDirtyCompare (DirtyRule rule, const juce::NormalisableRange<float>& range, float normalised);

/** The value, in parameter units, as the comparison sees it. */
double dirtyCompareValue (DirtyRule rule, const juce::NormalisableRange<float>& range, double value);

/** a and b are normalised; never equal when either reads as not a number. */
bool valuesMatchForDirty (DirtyRule rule, const juce::NormalisableRange<float>& range, float a, float b);

/** Both values snapped, then compared: the whole test of one tracked parameter. */
bool matchesReference (DirtyRule rule, const juce::NormalisableRange<float>& range, float current, float reference);

/** The same rules over the parameter tree. These look the parameter up by id,
    so they are for the message thread and the state thread only. */
float snapForDirtyCompare (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised);
bool valuesMatchForDirty (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b);
double dirtyCompareValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, double value);
} // namespace kiro
