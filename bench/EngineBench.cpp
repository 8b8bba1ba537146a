#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "engine/CompressorEngine.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr double sampleRate = 48000.0;

/** A bare processor that owns the plug-in's parameter tree. */
class ParameterTreeOwner final : public juce::AudioProcessor
{
public:
    ParameterTreeOwner() : parameters (*this, nullptr, kiro::ids::treeType, kiro::buildParameterLayout()) {}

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

juce::AudioBuffer<float> makeProgramme (int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < blockSize; ++n)
            buffer.setSample (ch, n, 0.7f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

void reportPerFrame (benchmark::State& state, int blockSize)
{
    // Time per stereo frame (the copy of the input into the block is included).
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runEngine (benchmark::State& state, bool worstCase, bool automaticModes = false)
{
    const auto blockSize = (int) state.range (0);
    ParameterTreeOwner owner;

    if (automaticModes)
    {
        owner.set (kiro::ids::autoRelease, 1.0f);
        owner.set (kiro::ids::autoGainOn, 1.0f);
    }

    if (worstCase)
    {
        owner.set (kiro::ids::dualMono, 1.0f);
        owner.set (kiro::ids::mode, 1.0f); // "two"
        owner.set (kiro::ids::detectorPeak, 0.0f);
        owner.set (kiro::ids::kneeHard, 1.0f); // soft knee
        owner.set (kiro::ids::outputHpf, 80.0f);
        owner.set (kiro::ids::outputLpf, 12000.0f);
        owner.set (kiro::ids::safeMode, 2.0f); // "Aggro"
    }

    CompressorEngine engine (owner.parameters);
    engine.prepare (sampleRate, blockSize);

    const auto input = makeProgramme (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Automation writes the raw values the way a host's parameter changes do.
    auto* threshold = owner.parameters.getRawParameterValue (kiro::ids::threshold);
    auto* highPass = owner.parameters.getRawParameterValue (kiro::ids::outputHpf);
    auto* lowPass = owner.parameters.getRawParameterValue (kiro::ids::outputLpf);
    auto* mix = owner.parameters.getRawParameterValue (kiro::ids::mix);
    auto* inputGain = owner.parameters.getRawParameterValue (kiro::ids::inputGain);
    bool flip = false;

    for (auto _ : state)
    {
        if (worstCase)
        {
            flip = ! flip;
            threshold->store (flip ? -30.0f : -24.0f);
            highPass->store (flip ? 80.0f : 120.0f);
            lowPass->store (flip ? 12000.0f : 9000.0f);
            mix->store (flip ? 0.9f : 1.0f);
            inputGain->store (flip ? 3.0f : 0.0f);
        }

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        engine.process (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportPerFrame (state, blockSize);
}

void engineDefault (benchmark::State& state) { runEngine (state, false); }
void engineWorstCase (benchmark::State& state) { runEngine (state, true); }
void engineAutomatic (benchmark::State& state) { runEngine (state, false, true); }
void engineAutomaticWorstCase (benchmark::State& state) { runEngine (state, true, true); }

/** The framework's own compressor on the same programme, as a yardstick. */
void frameworkCompressor (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    juce::dsp::Compressor<float> compressor;
    compressor.setThreshold (-18.0f);
    compressor.setRatio (4.0f);
    compressor.setAttack (3.0f);
    compressor.setRelease (100.0f);
    compressor.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    const auto input = makeProgramme (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        const juce::ScopedNoDenormals noDenormals;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportPerFrame (state, blockSize);
}
} // namespace

BENCHMARK (engineDefault)->Arg (32)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (engineWorstCase)->Arg (32)->Arg (64)->Arg (512)->Arg (2048);
// Automatic release and auto-gain on; the worst case also moves the auto-gain's settings every block.
BENCHMARK (engineAutomatic)->Arg (32)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (engineAutomaticWorstCase)->Arg (32)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (frameworkCompressor)->Arg (32)->Arg (64)->Arg (512)->Arg (2048);
