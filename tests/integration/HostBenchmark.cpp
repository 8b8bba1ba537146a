/*
 * Times the hosted plug-in's processBlock and prints a table of nanoseconds per frame. A
 * TimedInstance owns a HostedPlugin prepared for one block size and applies a case's settings as
 * typed text. Each run copies one second of fixed noise and feeds it through in calls of that
 * size, moving five parameters through Automation before every call when the case asks for it.
 * medianNanosecondsPerCall alternates runs between instances and keeps medians, and
 * runHostBenchmark subtracts the cost of a zero-frame call from the 32- and 512-frame figures.
 */
#include "HostBenchmark.h"

#include "PluginHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace kiro::integration
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int programmeFrames = 48000; // 1 s per run
    // The count of kept runs; medianNanosecondsPerCall makes one extra warm-up run first and drops
    // it, so there are 22 runs in all.
    constexpr int repetitions = 21;

    struct Setting
    {
        const char* id;
        const char* text;
    };

    /** One case: the settings typed into the host, and whether the host moves
        five parameters before every block, as automation would. */
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        bool automated;
    };

    const std::vector<Case>& cases()
    {
        // Settings go through each parameter's own text parser, and an id the plug-in lacks is
        // skipped without notice. Only the last case also turns automation on.
        static const std::vector<Case> all {
            { "default", {}, false },
            { "automatic", { { "autoRelease", "Auto" }, { "autoGainOn", "On" } }, false },
            { "worst case",
              { { "autoRelease", "Auto" }, { "autoGainOn", "On" }, { "dualMono", "Dual" }, { "mode", "two" },
                { "detectorPeak", "rms" }, { "kneeHard", "soft knee" }, { "drive", "100" }, { "detail", "10" },
                { "depth", "4" }, { "tilt", "-3" }, { "clarity", "2" }, { "scHpf", "60 Hz" },
                { "outputHpf", "80 Hz" }, { "outputLpf", "12 kHz" }, { "safeMode", "Aggro" } },
              true },
        };
        return all;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        // values is a copy, so sorting leaves the caller's list alone. With 21 runs this picks
        // index 10, the true middle; for an even count it would take the upper of the two middle
        // values.
        return values[values.size() / 2];
    }

    /** Noise at -3 dBFS peaks: loud enough to compress all the time. */
    juce::AudioBuffer<float> makeProgramme()
    {
        juce::AudioBuffer<float> buffer (2, programmeFrames);
        // The fixed seed gives every instance and every run the same noise. Samples lie within
        // ±0.7, and 20·log10(0.7) ≈ -3.1 dB.
        juce::Random random (3);
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < programmeFrames; ++n)
                buffer.setSample (channel, n, 0.7f * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    /** Two values for each automated parameter, normalised; every block moves each one
        along a slow sine between them, fixed in time, so that every block size renders
        the same signal. */
    class Automation
    {
    public:
        explicit Automation (HostedPlugin& plugin)
        {
            const Setting pairs[][2] {
                { { "threshold", "-30" }, { "threshold", "-24" } },  { { "outputHpf", "80 Hz" }, { "outputHpf", "120 Hz" } },
                { { "outputLpf", "12 kHz" }, { "outputLpf", "9 kHz" } }, { { "mix", "90" }, { "mix", "100" } },
                { { "inputGain", "3" }, { "inputGain", "0" } },
            };

            // plugin.parameter reads through the instance, so it is asked only when the plug-in
            // loaded. A pair whose id is missing is left out, and its two texts become normalised
            // values through the parameter's own parser.
            for (const auto& pair : pairs)
                if (auto* parameter = plugin.isLoaded() ? plugin.parameter (pair[0].id) : nullptr)
                    moves.push_back ({ parameter, parameter->getValueForText (pair[0].text), parameter->getValueForText (pair[1].text) });
        }

        void nextBlock (int frames)
        {
            const auto phase = juce::MathConstants<double>::twoPi * automationHz * (double) framesDone / sampleRate;
            // The phase belongs to the block's first frame, because it is taken before this
            // block's frames are added. Wrapping at 48000 / 3 = 16000 frames, one exact period,
            // keeps the count small without shifting the phase.
            framesDone = (framesDone + frames) % (int) (sampleRate / automationHz);
            // share runs from 0 to 1. At frame 0 it is 0.5, the midpoint; at frame 4000, a quarter
            // period, it is 1, the second value; at frame 12000 it is 0, the first value.
            const auto share = 0.5f + 0.5f * (float) std::sin (phase);
            for (const auto& move : moves)
                move.parameter->setValue (move.first + share * (move.second - move.first));
        }

    private:
        struct Move
        {
            juce::AudioProcessorParameter* parameter;
            float first, second;
        };

        static constexpr double automationHz = 3.0;
        std::vector<Move> moves;
        int framesDone = 0;
    };

    /** A prepared instance and its block size; each run processes the whole
        programme and gives nanoseconds per processBlock call. A block size of
        0 makes calls of no frames. */
    class TimedInstance
    {
    public:
        TimedInstance (int frames, const std::vector<Setting>& settings, bool automated)
            : blockSize (frames), automation (plugin)
        {
            // prepare gets at least one frame, so the zero-frame instance is prepared for blocks
            // of 1. If loading or preparing fails, ready stays false and no settings are applied.
            ready = plugin.isLoaded() && plugin.prepare (2, sampleRate, std::max (blockSize, 1));

            if (ready)
                for (const auto& setting : settings)
                    if (auto* parameter = plugin.parameter (setting.id))
                        parameter->setValue (parameter->getValueForText (setting.text));

            moving = automated;
        }

        bool isReady() const noexcept { return ready; }

        double run (const juce::AudioBuffer<float>& programme)
        {
            // 48000 / 32 gives 1500 calls. 48000 / 512 gives 93 calls, which cover 47616 frames
            // and leave the last 384 frames unprocessed. The zero-frame instance makes a fixed
            // 20000 calls.
            const auto calls = blockSize == 0 ? 20000 : programmeFrames / blockSize;
            // The copy restores the unprocessed noise, so a run never processes the previous run's
            // output, and it is made before the clock starts.
            work.makeCopyOf (programme, true);
            const auto start = std::chrono::steady_clock::now();

            for (int call = 0; call < calls; ++call)
            {
                if (moving)
                    automation.nextBlock (blockSize);

                // The block points into work's channels at this call's offset without copying.
                // With blockSize 0 it has no frames at offset 0.
                juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, call * blockSize, blockSize);
                plugin.get().processBlock (block, midi);
                midi.clear();
            }

            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            return elapsed.count() / calls;
        }

    private:
        HostedPlugin plugin;
        int blockSize;
        Automation automation;
        bool moving = false;
        bool ready = false;
        juce::AudioBuffer<float> work;
        juce::MidiBuffer midi;
    };

    /** Medians of runs that take turns between the instances, so that both
        see the same load of a shared machine; the first round warms up. */
    std::vector<double> medianNanosecondsPerCall (std::vector<std::unique_ptr<TimedInstance>>& instances,
                                                  const juce::AudioBuffer<float>& programme)
    {
        std::vector<std::vector<double>> runs (instances.size());

        // Round 0 runs every instance once and throws the result away; rounds 1 to 21 keep theirs,
        // giving each instance 21 values.
        for (int round = 0; round <= repetitions; ++round)
            for (size_t i = 0; i < instances.size(); ++i)
            {
                const auto perCall = instances[i]->run (programme);
                if (round > 0)
                    runs[i].push_back (perCall);
            }

        std::vector<double> medians;
        for (auto& values : runs)
            medians.push_back (median (values));
        return medians;
    }

} // namespace

int runHostBenchmark()
{
    const auto programme = makeProgramme();

    // A call of no frames runs the host, the wrapper and the processor's
    // early return: the per-call cost that is not the plug-in's work.
    std::vector<std::unique_ptr<TimedInstance>> floorInstances;
    floorInstances.push_back (std::make_unique<TimedInstance> (0, std::vector<Setting> {}, false));
    floorInstances.push_back (std::make_unique<TimedInstance> (1, std::vector<Setting> {}, false));

    if (! floorInstances[0]->isReady())
    {
        std::printf ("The plug-in could not be loaded from %s\n", pluginBundle().getFullPathName().toRawUTF8());
        return 1;
    }

    const auto floors = medianNanosecondsPerCall (floorInstances, programme);
    // floors keeps the push order: floors[0] is the zero-frame instance, which is the one
    // subtracted below, and floors[1] is the one-frame instance.
    const auto floorNs = floors[0];

    std::printf ("KIRO through JUCE's VST3 host, %.0f Hz stereo, medians of %d runs of %d frames\n",
                 sampleRate, repetitions, programmeFrames);
    std::printf ("per-call floor (a call of 0 frames): %.0f ns; a call of 1 frame: %.0f ns\n\n", floorNs, floors[1]);
    std::printf ("%-12s %12s %12s %8s | %14s %14s %8s\n", "ns/frame", "block 32", "block 512", "32/512",
                 "32, floor out", "512, floor out", "32/512");

    for (const auto& benchmarkCase : cases())
    {
        const int blockSizes[] { 32, 512 };
        std::vector<std::unique_ptr<TimedInstance>> instances;

        for (const auto blockSize : blockSizes)
        {
            instances.push_back (std::make_unique<TimedInstance> (blockSize, benchmarkCase.settings, benchmarkCase.automated));
            if (! instances.back()->isReady())
                return 1;
        }

        const auto perCall = medianNanosecondsPerCall (instances, programme);
        double perFrame[2] {}, withoutFloor[2] {};

        for (size_t i = 0; i < 2; ++i)
        {
            perFrame[i] = perCall[i] / blockSizes[i];
            // The floor comes off each call before the division by frames. For example, 6400 ns
            // per 32-frame call with a 320 ns floor gives 200 ns per frame, or 190 without the
            // floor.
            withoutFloor[i] = (perCall[i] - floorNs) / blockSizes[i];
        }

        std::printf ("%-12s %12.1f %12.1f %8.2f | %14.1f %14.1f %8.2f\n", benchmarkCase.name, perFrame[0], perFrame[1],
                     perFrame[0] / perFrame[1], withoutFloor[0], withoutFloor[1], withoutFloor[0] / withoutFloor[1]);
    }

    return 0;
}
} // namespace kiro::integration
