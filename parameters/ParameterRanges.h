#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kiro
{
/** The release parameter's limits; the engine holds its release times to them too. */
inline constexpr float minimumReleaseMs = 10.0f;
inline constexpr float maximumReleaseMs = 1500.0f;

/** Release range: linear from 10 to 100 ms over the lower half, the skewed
    range (centred on 100 ms) over the upper half; snaps to 0.01 ms. */
juce::NormalisableRange<float> makeCentredRange (const juce::NormalisableRange<float>& skewedRange);
juce::NormalisableRange<float> makeReleaseRange();

/** 0..0.02 is Off, then 10 to 200 Hz linear and 200 Hz to 20 kHz logarithmic. */
juce::NormalisableRange<float> makeOutputHpfRange();

/** 10 to 2000 Hz linear, 2 kHz to 20 kHz logarithmic, and above 0.98 Off (20001). */
juce::NormalisableRange<float> makeOutputLpfRange();
} // namespace kiro
