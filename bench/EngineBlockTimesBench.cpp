#include "BenchEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kiro::bench;

namespace
{
using Clock = std::chrono::steady_clock;

double microseconds (Clock::duration duration)
{
    return std::chrono::duration<double, std::micro> (duration).count();
}

double median (std::vector<double> values)
{
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

/** Worst-case settings, and every 24 blocks one of four moves (event 0 to
    3, each one way and back in turn). Each block is timed on its own; a
    move's cost is the slowest of its block and the three after it. */
template <typename Move>
void engineMovePeaks (benchmark::State& state, Move&& move)
{
    const auto blockSize = (int) state.range (0);
    constexpr int period = 24;
    constexpr int blocksPerRun = period * 80;

    BenchEngine bench (Settings::worstCase, blockSize);
    const auto input = makeProgramme (blockSize * 61);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;

    std::vector<double> blockTimes;
    std::vector<double> moveTimes;
    std::vector<double> run ((size_t) blocksPerRun);
    blockTimes.reserve ((size_t) blocksPerRun * 8);

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerRun; ++block)
        {
            const auto event = block / period;

            if (block % period == 0)
                move (bench.owner, event % 4, event % 8 < 4);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, position, blockSize);

            position = (position + blockSize) % input.getNumSamples();

            const auto start = Clock::now();
            bench.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
            run[(size_t) block] = microseconds (Clock::now() - start);
        }

        blockTimes.insert (blockTimes.end(), run.begin(), run.end());

        for (int block = 0; block + 3 < blocksPerRun; block += period)
            moveTimes.push_back (*std::max_element (run.begin() + block, run.begin() + block + 4));
    }

    const auto medianBlock = median (blockTimes);
    const auto moveBlock = median (moveTimes);
    state.counters["median_block_us"] = medianBlock;
    state.counters["move_block_us"] = moveBlock;
    state.counters["peak_over_median_us"] = moveBlock - medianBlock;
    state.counters["max_block_us"] = *std::max_element (blockTimes.begin(), blockTimes.end());
}

/** Moves that redesign filters: a tone move (with its crossfade), a type
    change (side-chain and audio-path filters, mode crossfade), a side-chain
    high-pass move (redesigned while it glides) or a limiter mode change. */
void engineRedesignPeaks (benchmark::State& state)
{
    engineMovePeaks (state, [] (ParameterTreeOwner& owner, int event, bool there)
    {
        switch (event)
        {
            case 0: owner.set (kiro::ids::tilt, there ? 3.0f : -3.0f); break;
            case 1: owner.set (kiro::ids::mode, there ? 0.0f : 1.0f); break;
            case 2: owner.set (kiro::ids::scHpf, there ? 140.0f : 60.0f); break;
            default: owner.set (kiro::ids::safeMode, there ? 1.0f : 2.0f); break;
        }
    });
}

/** Moves that ramp an input stage's control for a few milliseconds: the
    detector's peak/RMS blend, the transformer switch, the side-chain
    high-pass switch and the drive. */
void engineSwitchRampPeaks (benchmark::State& state)
{
    engineMovePeaks (state, [] (ParameterTreeOwner& owner, int event, bool there)
    {
        switch (event)
        {
            case 0: owner.set (kiro::ids::detectorPeak, there ? 1.0f : 0.0f); break;
            case 1: owner.set (kiro::ids::trafoOn, there ? 0.0f : 1.0f); break;
            case 2: owner.set (kiro::ids::scHpf, there ? 0.0f : 60.0f); break;
            default: owner.set (kiro::ids::drive, there ? 3.0f : 1.0f); break;
        }
    });
}

/** 30 s of digital silence after half a second of loud input, per stereo frame:
    decaying states must not fall into slow denormal arithmetic. */
void engineSilenceAfterLoudInput (benchmark::State& state, Settings settings)
{
    constexpr int blockSize = 512;
    const auto silentBlocks = (int) (30.0 * sampleRate) / blockSize;
    const auto loudBlocks = (int) (0.5 * sampleRate) / blockSize;

    BenchEngine bench (settings, blockSize);
    const auto loud = makeProgramme (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int block = 0; block < loudBlocks; ++block)
        {
            buffer.makeCopyOf (loud, true);
            bench.process (buffer);
        }
        state.ResumeTiming();

        for (int block = 0; block < silentBlocks; ++block)
        {
            buffer.clear();
            bench.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }
    }

    state.counters["per_frame"] = benchmark::Counter ((double) silentBlocks * blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void engineSilenceDefault (benchmark::State& state) { engineSilenceAfterLoudInput (state, Settings::defaults); }
void engineSilenceWorstCase (benchmark::State& state) { engineSilenceAfterLoudInput (state, Settings::worstCase); }
} // namespace

BENCHMARK (engineRedesignPeaks)->Arg (32)->Arg (512)->Iterations (2)->Unit (benchmark::kMillisecond);
BENCHMARK (engineSwitchRampPeaks)->Arg (32)->Arg (512)->Iterations (2)->Unit (benchmark::kMillisecond);
BENCHMARK (engineSilenceDefault)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (engineSilenceWorstCase)->Iterations (3)->Unit (benchmark::kMillisecond);
