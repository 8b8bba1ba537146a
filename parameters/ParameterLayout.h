/*
 * Declares the builder of the full layout and the float and choice factories, so other code can
 * create parameters with the same ids, choice lists and version hint.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kiro
{
/** The 22 parameters in four groups, in the host's order. */
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::NormalisableRange<float> range,
                                                               float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes);

// Each choice factory fixes its own list of choice names, so only the default index varies between
// callers.
std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (int defaultIndex);
std::unique_ptr<juce::AudioParameterChoice> makeSafeModeParameter (int defaultIndex);
} // namespace kiro
