#pragma once

#include "engine/DriftValues.h"
#include "engine/EngineMeters.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The whole signal path, run in place once per host block on the audio thread.
    Pass-through stand-in with the engine's interface until the stages land. */
class CompressorEngine
{
public:
    explicit CompressorEngine (juce::AudioProcessorValueTreeState& parameters);

    void prepare (double sampleRate, int samplesPerBlock);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    juce::String getAutoGainDebugText() const;

    DriftValues drift;
    bool v3Enabled = false;
    EngineMeters meters;

private:
    juce::AudioProcessorValueTreeState& parameterTree;
    double sampleRate = 44100.0;
    int internalBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorEngine)
};
