#pragma once

#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"
#include "engine/AnalogDrift.h"
#include "engine/CompressorEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace kiro::bench
{
inline constexpr double sampleRate = 48000.0;

/** A bare processor that owns the plug-in's parameter tree. */
class ParameterTreeOwner final : public juce::AudioProcessor
{
public:
    ParameterTreeOwner() : parameters (*this, nullptr, ids::treeType, buildParameterLayout()) {}

    void set (const char* id, float realValue)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    const juce::String getName() const override { return "Bench"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};

enum class Settings
{
    defaults,
    automatic, // automatic release and auto-gain, otherwise defaults
    worstCase  // everything that costs, moved every block
};

/** An engine with its drift generator, run block by block as the processor does. */
class BenchEngine
{
public:
    BenchEngine (Settings chosen, int blockSize) : engine (owner.parameters)
    {
        settings = chosen;

        if (settings != Settings::defaults)
        {
            owner.set (ids::autoRelease, 1.0f);
            owner.set (ids::autoGainOn, 1.0f);
        }

        if (settings == Settings::worstCase)
        {
            owner.set (ids::dualMono, 1.0f);
            owner.set (ids::mode, 1.0f); // "two"
            owner.set (ids::detectorPeak, 0.0f); // RMS
            owner.set (ids::kneeHard, 1.0f); // soft knee
            owner.set (ids::drive, 1.0f);
            owner.set (ids::detail, 10.0f);
            owner.set (ids::depth, 4.0f);
            owner.set (ids::tilt, -3.0f);
            owner.set (ids::clarity, 2.0f);
            owner.set (ids::scHpf, 60.0f);
            owner.set (ids::outputHpf, 80.0f);
            owner.set (ids::outputLpf, 12000.0f);
            owner.set (ids::safeMode, 2.0f); // "Aggro"
        }

        hostBlockSize = blockSize;
        engine.prepare (sampleRate, blockSize);
        drift.prepare (sampleRate, blockSize);
    }

    /** One host block: automation (worst case), drift, then the engine. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        if (settings == Settings::worstCase)
            automate();

        drift.nextBlock (engine.drift, settings == Settings::worstCase, drive->load());
        engine.process (buffer, midi);
    }

    ParameterTreeOwner owner;
    CompressorEngine engine;

private:
    // Automation writes the raw values the way a host's parameter changes do: every
    // block, along one slow curve in time, so that every block size renders the same
    // signal (a toggle per block would be a square wave whose pitch follows the block
    // size, and block 32 would then render other work than block 512).
    void automate()
    {
        const auto phase = juce::MathConstants<double>::twoPi * automationHz * (double) samplesDone / sampleRate;
        samplesDone = (samplesDone + hostBlockSize) % (juce::int64) (sampleRate / automationHz);
        const auto swing = (float) std::sin (phase);
        threshold->store (-27.0f + 3.0f * swing);
        highPass->store (100.0f + 20.0f * swing);
        lowPass->store (10500.0f + 1500.0f * swing);
        mix->store (0.95f + 0.05f * swing);
        inputGain->store (1.5f + 1.5f * swing);
    }

    static constexpr double automationHz = 3.0;
    Settings settings = Settings::defaults;
    AnalogDrift drift;
    juce::MidiBuffer midi;
    std::atomic<float>* drive = owner.parameters.getRawParameterValue (ids::drive);
    std::atomic<float>* threshold = owner.parameters.getRawParameterValue (ids::threshold);
    std::atomic<float>* highPass = owner.parameters.getRawParameterValue (ids::outputHpf);
    std::atomic<float>* lowPass = owner.parameters.getRawParameterValue (ids::outputLpf);
    std::atomic<float>* mix = owner.parameters.getRawParameterValue (ids::mix);
    std::atomic<float>* inputGain = owner.parameters.getRawParameterValue (ids::inputGain);
    int hostBlockSize = 0;
    juce::int64 samplesDone = 0;
};

/** Noise at -3 dBFS peaks: loud enough to compress all the time. */
inline juce::AudioBuffer<float> makeProgramme (int numSamples, juce::int64 seed = 3)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, 0.7f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}
} // namespace kiro::bench
