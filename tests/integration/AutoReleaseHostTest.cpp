/*
 * Drives fresh hosted instances with a quiet 1 kHz tone that carries a loud burst. Each run
 * compares the gain in a 10 ms window just before the burst with the same window length a fixed
 * time after it. The first test contrasts short and long bursts under automatic and manual
 * release. The second switches the release mode mid-stream on a heavily compressed steady signal
 * and checks the crossfade through the dry signal.
 */
#include "PluginHost.h"

#include <cmath>

namespace kiro::integration
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 128;

    // Milliseconds to samples, rounded: 10 ms gives 480 samples at 48 kHz.
    int samplesFor (double ms) { return (int) std::lround (ms * sampleRate / 1000.0); }

    /** A 1 kHz tone at -50 dBFS with a burst at -6 dBFS. */
    juce::AudioBuffer<float> makeBurst (int startSample, int burstSamples, int totalSamples)
    {
        juce::AudioBuffer<float> buffer (2, totalSamples);
        for (int i = 0; i < totalSamples; ++i)
        {
            const auto inBurst = i >= startSample && i < startSample + burstSamples;
            const auto amplitude = juce::Decibels::decibelsToGain (inBurst ? -6.0f : -50.0f);
            // Both channels get the same tone, so channel linking plays no part in the
            // measurement.
            const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        return buffer;
    }

    float gainDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int start, int length)
    {
        // A ratio of RMS levels over the same window, so the tone's phase does not matter.
        return rmsDb (output, 0, start, length) - rmsDb (input, 0, start, length);
    }

    void apply (HostedPlugin& plugin, std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        for (const auto& [id, text] : settings)
            plugin.setFromText (id, text);
    }
} // namespace

// The programme detectors remember how long the level stayed up: after a short
// burst the gain comes back within a few tens of milliseconds, after a long one
// it takes seconds. The manual release recovers alike after both.
TEST_F (HostedPluginTest, AutomaticReleaseRecoversFasterAfterAShortBurstThanAfterALongOne)
{
    struct Case
    {
        const char* type;
        const char* releaseMode;
        double shortBurstMs, afterMs;
        float shortAtLeastDb, longAtMostDb;
    };

    // With the threshold at -30 dB, the -50 dB tone sits below it and the -6 dB burst 24 dB over
    // it. For type "two", recovery after a 10 ms burst must be above -1 dB at 200 ms, while after
    // a 2 s burst it must still be below -3 dB.
    const Case cases[] {
        { "two", "Auto", 10.0, 200.0, -1.0f, -3.0f },
        { "three", "Auto", 5.0, 300.0, -3.0f, -4.0f },
    };

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from functions
    // returning void, and this lambda returns a float.
    const auto recoveryDb = [] (const char* type, const char* releaseMode, double burstMs, double afterMs)
    {
        HostedPlugin fresh;
        EXPECT_TRUE (fresh.isLoaded()) << fresh.getError();
        apply (fresh, { { "trafoOn", "Off" }, { "mode", type }, { "threshold", "-30" }, { "autoRelease", releaseMode } });
        EXPECT_TRUE (fresh.prepare (2, sampleRate, blockSize));

        // The burst begins after 500 ms of quiet, so the reference window sees a settled detector.
        const auto start = samplesFor (500.0);
        const auto burst = samplesFor (burstMs);
        // The 100 ms margin past afterMs leaves room for the measurement window after the burst.
        const auto input = makeBurst (start, burst, start + burst + samplesFor (afterMs + 100.0));
        auto output = input;
        fresh.process (output);

        const auto window = samplesFor (10.0);
        const auto before = gainDb (output, input, start - window, window);
        // 0 dB means the gain is fully back to its level before the burst. Negative values mean it
        // is still reduced by that much.
        return gainDb (output, input, start + burst + samplesFor (afterMs), window) - before;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto afterShort = recoveryDb (c.type, c.releaseMode, c.shortBurstMs, c.afterMs);
        // The long burst is 2 s for every type.
        const auto afterLong = recoveryDb (c.type, c.releaseMode, 2000.0, c.afterMs);
        EXPECT_GT (afterShort, c.shortAtLeastDb);
        EXPECT_LT (afterLong, c.longAtMostDb);

        // The manual release (100 ms) is back after both.
        EXPECT_NEAR (recoveryDb (c.type, "Manual", c.shortBurstMs, c.afterMs), 0.0f, 0.1f);
        EXPECT_NEAR (recoveryDb (c.type, "Manual", 2000.0, c.afterMs), 0.0f, 0.1f);
    }
}

TEST_F (HostedPluginTest, SwitchingTheReleaseModeFadesThroughTheDrySignal)
{
    apply (plugin, { { "trafoOn", "Off" }, { "threshold", "-40" } });
    ASSERT_TRUE (plugin.prepare (2, sampleRate, blockSize));

    // 150 blocks of 128 samples are 19200 samples, or 400 ms at 48 kHz.
    const auto switchEvery = 150 * blockSize; // 400 ms
    juce::AudioBuffer<float> output (2, 3 * switchEvery);
    juce::FloatVectorOperations::fill (output.getWritePointer (0), 0.5f, output.getNumSamples());
    juce::FloatVectorOperations::fill (output.getWritePointer (1), 0.5f, output.getNumSamples());

    for (int part = 0; part < 3; ++part)
    {
        if (part > 0)
            apply (plugin, { { "autoRelease", part == 1 ? "Auto" : "Manual" } });

        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, part * switchEvery, switchEvery);
        plugin.process (block);
    }

    const auto compressed = output.getSample (0, switchEvery - 1);
    // A settled level well below 0.5 makes the fade through the dry level measurable.
    ASSERT_LT (compressed, 0.2f);

    for (const auto switchAt : { switchEvery, 2 * switchEvery })
    {
        SCOPED_TRACE (switchAt == switchEvery ? "to automatic" : "to manual");
        // 10 ms down to the dry signal, 10 ms back; both modes settle on the same steady level.
        EXPECT_NEAR (output.getMagnitude (0, switchAt, samplesFor (20.0)), 0.5f, 1.0e-3f);
        // Five milliseconds in, the output sits halfway between the compressed and dry levels.
        EXPECT_NEAR (output.getSample (0, switchAt + samplesFor (5.0)), (compressed + 0.5f) / 2.0f, 0.01f);
        EXPECT_NEAR (output.getSample (0, switchAt + samplesFor (25.0)), compressed, 1.0e-3f);
        // Both channels must fade identically, checked at the dry midpoint.
        EXPECT_EQ (output.getSample (1, switchAt + samplesFor (10.0)), output.getSample (0, switchAt + samplesFor (10.0)));
    }
}
} // namespace kiro::integration
