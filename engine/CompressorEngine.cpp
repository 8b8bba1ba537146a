#include "engine/CompressorEngine.h"

#include <cmath>

CompressorEngine::CompressorEngine (juce::AudioProcessorValueTreeState& parameters)
    : parameterTree (parameters)
{
}

void CompressorEngine::prepare (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    internalBlockSize = juce::jmax (1, samplesPerBlock);
}

void CompressorEngine::reset() noexcept
{
}

void CompressorEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    float peaks[2] {};

    for (int ch = 0; ch < juce::jmin (numChannels, 2); ++ch)
        peaks[ch] = buffer.getMagnitude (ch, 0, buffer.getNumSamples());

    const auto toDb = [] (float peak) { return peak > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (peak)) : -100.0f; };
    const auto left = toDb (peaks[0]);
    meters.publish (left, numChannels > 1 ? toDb (peaks[1]) : left, 0.0f, 0.0f);
}

juce::String CompressorEngine::getAutoGainDebugText() const
{
    return "AG dbg\npass-through";
}
