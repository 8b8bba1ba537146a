/*
 * Wraps a CompressorEngine around a ParameterHost's parameter tree so tests can set real parameter
 * values, prepare the engine and push a buffer through it in host-sized blocks. Helpers below
 * build test signals and measure peak, RMS and decibels. Member order matters: owner is declared
 * before engine, so the tree exists when the engine is built from owner.parameters. A test calls
 * set and prepare, then process, and reads the processed audio back from the same buffer.
 */
#pragma once

#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"
#include "engine/CompressorEngine.h"
#include "support/ParameterHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>

namespace kiro::test
{
/** An engine on its own parameter tree, driven block by block. */
struct EngineHarness
{
    explicit EngineHarness (juce::AudioProcessorValueTreeState::ParameterLayout layout = buildParameterLayout())
        : owner (std::move (layout)), engine (owner.parameters)
    {
    }

    // Converts the real value into the parameter's normalised 0..1 range before setting it; the id
    // must exist in the layout, because the result of getParameter is used without a check.
    void set (const char* id, float realValue)
    {
        auto* parameter = owner.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    void prepare (double sampleRate, int samplesPerBlock = 512) { engine.prepare (sampleRate, samplesPerBlock); }

    /** Processes the buffer in place in host blocks of blockSize samples;
        beforeBlock runs before each block with the block's start sample. */
    void process (juce::AudioBuffer<float>& buffer, int blockSize = 512,
                  const std::function<void (int)>& beforeBlock = {})
    {
        // One empty MIDI buffer serves every block, so the engine never receives MIDI events.
        juce::MidiBuffer midi;

        // The last block may be shorter: with 1000 samples and blockSize 512, the blocks cover
        // 0..511 and 512..999, which is 488 samples.
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            if (beforeBlock)
                beforeBlock (start);

            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            // Refers to the caller's channel pointers at offset start without copying, so the
            // engine writes its output straight into the caller's buffer.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            engine.process (block, midi);
        }
    }

    ParameterHost owner;
    CompressorEngine engine;
};

// Fills every channel and sample from signal(channel, n), with n counted from 0.
inline juce::AudioBuffer<float> makeSignal (int channels, int samples, const std::function<float (int channel, int n)>& signal)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (ch, n, signal (ch, n));
    return buffer;
}

// Gives the same sine on every channel: sample n is amplitude·sin(2π·hz·n/sampleRate).
inline juce::AudioBuffer<float> makeSine (int channels, int samples, double sampleRate, double hz, float amplitude)
{
    return makeSignal (channels, samples, [=] (int, int n)
                       { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / sampleRate); });
}

// Uniform noise in [-amplitude, amplitude); the fixed seed makes it repeatable, and all channels
// draw from one generator in channel-then-sample order, so the channels differ.
inline juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, juce::int64 seed = 11)
{
    juce::Random random (seed);
    return makeSignal (channels, samples, [&] (int, int) { return amplitude * (2.0f * random.nextFloat() - 1.0f); });
}

/** Largest magnitude over [start, end) of a channel. */
inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getMagnitude (channel, start, end - start);
}

// RMS over [start, end) of a channel.
inline float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getRMSLevel (channel, start, end - start);
}

// Gain to decibels; a gain of 0 gives negative infinity.
inline float toDb (float gain) { return 20.0f * std::log10 (gain); }
} // namespace kiro::test
