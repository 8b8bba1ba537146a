#pragma once

#include "engine/Biquad.h"
#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kiro::engine
{
/** Every biquad is designed at or below 0.49 x fs: a design above Nyquist
    (a 6.5 kHz peak at a low sample rate, say) gives an unstable filter. */
inline double biquadDesignFrequency (double frequencyHz, double sampleRate) noexcept
{
    return juce::jmin (frequencyHz, 0.49 * sampleRate);
}

/** The framework's audio_basics designs return by value and never allocate,
    so these may run on the audio thread. */
inline BiquadCoefficients makePeakBiquad (double sampleRate, double frequencyHz, double q, float gainDb) noexcept
{
    return BiquadCoefficients::from (juce::IIRCoefficients::makePeakFilter (
        sampleRate, biquadDesignFrequency (frequencyHz, sampleRate), q, decibelsToGain (gainDb)));
}

inline BiquadCoefficients makeHighPassBiquad (double sampleRate, double frequencyHz) noexcept
{
    return BiquadCoefficients::from (juce::IIRCoefficients::makeHighPass (
        sampleRate, biquadDesignFrequency (frequencyHz, sampleRate), 1.0 / juce::MathConstants<double>::sqrt2));
}
} // namespace kiro::engine
