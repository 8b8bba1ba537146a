#include "BenchEngine.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdlib>

using namespace kiro::bench;

namespace
{
void reportPerFrame (benchmark::State& state, int blockSize)
{
    // Time per stereo frame (the copy of the input into the block is included).
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runEngine (benchmark::State& state, Settings settings)
{
    const auto blockSize = (int) state.range (0);
    BenchEngine bench (settings, blockSize);

    // Many different blocks, so that no block's input repeats in step with the automation.
    const auto input = makeProgramme (blockSize * 61);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, position, blockSize);

        position = (position + blockSize) % input.getNumSamples();
        bench.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportPerFrame (state, blockSize);
}

void engineDefault (benchmark::State& state) { runEngine (state, Settings::defaults); }
void engineAutomatic (benchmark::State& state) { runEngine (state, Settings::automatic); }
void engineWorstCase (benchmark::State& state) { runEngine (state, Settings::worstCase); }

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

namespace
{
/** KIRO_BENCH_BLOCKS=n runs every case for exactly n blocks: under callgrind,
    instructions per frame are then the collected count / (n x block size). */
void withBlockSizes (benchmark::internal::Benchmark* b)
{
    b->Arg (32)->Arg (64)->Arg (512)->Arg (2048);

    if (const auto* blocks = std::getenv ("KIRO_BENCH_BLOCKS"); blocks != nullptr && std::atoi (blocks) > 0)
        b->Iterations (std::atoi (blocks));
}
} // namespace

BENCHMARK (engineDefault)->Apply (withBlockSizes);
// Automatic release and auto-gain on, everything else at its default.
BENCHMARK (engineAutomatic)->Apply (withBlockSizes);
// Dual mono, automatic release, type "two", RMS, soft knee, drive 100 %, detail 10,
// tone and filters on, auto-gain, limiter "Aggro", automation every block.
BENCHMARK (engineWorstCase)->Apply (withBlockSizes);
BENCHMARK (frameworkCompressor)->Apply (withBlockSizes);
