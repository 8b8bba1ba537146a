/*
 * Checks the hosted plug-in's audio engine against fixed numbers using synthetic input: constant
 * levels, seeded noise, a full-scale square wave and sines. Each test sets parameters by text
 * through apply, prepares an instance and processes a buffer in place. The tests cover the static
 * curve per type and knee, input/output gain and mix, bit-exact bypass after its fade, the limiter
 * ceiling, filter cutoffs, stereo linking, and equality of one large block with many small ones.
 * The last two tests require finite output without denormals, including at every parameter's
 * extremes and every listed sample rate.
 */
#include "PluginHost.h"

#include <cmath>

namespace kiro::integration
{
namespace
{
    constexpr double sampleRate = 48000.0;

    juce::AudioBuffer<float> makeConstant (int numSamples, float left, float right)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, numSamples);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, numSamples);
        return buffer;
    }

    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // The fixed seed makes every call produce the same noise, so failures repeat and buffers
        // built separately match.
        juce::Random random (17);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, peak * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    juce::AudioBuffer<float> makeSquare (int numChannels, int numSamples)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, (i / 50) % 2 == 0 ? 1.0f : -1.0f);
        return buffer;
    }

    struct Setting
    {
        const char* id;
        const char* text;
    };

    void apply (HostedPlugin& plugin, std::initializer_list<Setting> settings)
    {
        for (const auto& setting : settings)
            plugin.setFromText (setting.id, setting.text);
    }

    float gainDbAt (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int channel, int sample)
    {
        // A per-sample ratio, so the input sample must be nonzero, which holds for the constant
        // buffers it is used with.
        return juce::Decibels::gainToDecibels (output.getSample (channel, sample) / input.getSample (channel, sample), -200.0f);
    }

    constexpr float clipLevel = 0.99965467f; // -0.003 dBFS
    constexpr float ceiling = 0.99884937f;   // -0.01 dBFS
} // namespace

// Steady input, so the detector settles on the input level; the transformer
// is off so that the compressor is measured alone.
TEST_F (HostedPluginTest, SteadyInputIsCompressedOnTheStaticCurveOfEachTypeAndKnee)
{
    struct Case
    {
        const char* type;
        const char* knee;
        float inputDb, changeDb;
    };

    // -6 dB input lies 12 dB above the -18 dB rows. That far over, hard and soft knees give the
    // same change; only at the threshold do they differ.
    const Case cases[] {
        { "three", "Hard", -6.0f, -9.1228f }, { "three", "Soft", -6.0f, -9.1228f },
        { "two", "Hard", -6.0f, -5.9043f },   { "two", "Soft", -6.0f, -5.9043f }, // feedback, 2 dB lower
        { "one", "Hard", -6.0f, -8.6388f },   { "one", "Soft", -6.0f, -8.6388f },
        { "zero", "Hard", -6.0f, -7.2079f },  { "zero", "Soft", -6.0f, -7.2079f },
        // At the threshold only the soft knee (and the lower threshold of "two") compresses.
        { "three", "Hard", -18.0f, 0.0f },    { "three", "Soft", -18.0f, -0.8723f },
        { "two", "Hard", -18.0f, -0.8369f },  { "two", "Soft", -18.0f, -1.17f },
        { "one", "Hard", -18.0f, 0.0f },      { "one", "Soft", -18.0f, -0.8482f },
        { "zero", "Hard", -18.0f, 0.0f },     { "zero", "Soft", -18.0f, -0.6556f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.type << ", " << c.knee << ", " << c.inputDb << " dB");
        // Reuses the fixture's instance, so each case re-applies type and knee before preparing
        // again.
        apply (plugin, { { "trafoOn", "Off" }, { "mode", c.type }, { "kneeHard", c.knee } });
        ASSERT_TRUE (plugin.prepare (2, sampleRate, 512));

        const auto level = juce::Decibels::decibelsToGain (c.inputDb);
        // Two seconds of constant input, so the last sample shows the settled static gain.
        const auto input = makeConstant (2 * (int) sampleRate, level, level);
        auto output = input;
        plugin.process (output);

        const auto last = input.getNumSamples() - 1;
        EXPECT_NEAR (gainDbAt (output, input, 0, last), c.changeDb, 0.01f);
        EXPECT_EQ (output.getSample (1, last), output.getSample (0, last));
    }
}

TEST_F (HostedPluginTest, InputGainOutputGainAndMixOnSteadyInput)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Setting> settings;
        float expectedGain;
    };

    // Gain factor for a 0.1 (-20 dBFS) input 20 dB over a -40 dB threshold: about -14.4 dB. At 50%
    // mix the expectation is 0.5 · (1 + 0.19088) ≈ 0.5954.
    const auto compressed = 0.19088387f; // type "three", hard knee, 20 dB over -40 dB
    // 1.9952623 is +6 dB and 0.5011872 is -6 dB as linear gains.
    const Case cases[] {
        { "input +6 dB below the threshold", { { "inputGain", "6" }, { "threshold", "0" } }, 1.9952623f },
        { "output -6 dB", { { "outputGain", "-6" }, { "threshold", "0" } }, 0.5011872f },
        { "mix 0%: dry times the output gain", { { "mix", "0%" }, { "outputGain", "6" }, { "threshold", "-40" } }, 1.9952623f },
        { "mix 100%", { { "threshold", "-40" } }, compressed },
        { "mix 50%", { { "mix", "50%" }, { "threshold", "-40" } }, 0.5f * (1.0f + compressed) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance per case, so settings from one case cannot leak into the next.
        HostedPlugin fresh;
        ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
        apply (fresh, { { "trafoOn", "Off" } });
        apply (fresh, c.settings);
        ASSERT_TRUE (fresh.prepare (2, sampleRate, 512));

        const auto input = makeConstant ((int) sampleRate / 2, 0.1f, 0.1f);
        auto output = input;
        fresh.process (output);
        EXPECT_NEAR (output.getSample (0, input.getNumSamples() - 1) / 0.1f, c.expectedGain, 1.0e-4f);
    }
}

TEST_F (HostedPluginTest, BypassParameterGivesBitExactDryOnceItsFadeIsOver)
{
    apply (plugin, { { "threshold", "-40" } });
    ASSERT_TRUE (plugin.prepare (2, sampleRate, 256));

    const auto input = makeNoise (2, 48000, 0.9f);
    auto compressed = input;
    // 9728 is 38 blocks of 256, so bypass is switched on a block boundary.
    juce::AudioBuffer<float> head (compressed.getArrayOfWritePointers(), 2, 0, 9728);
    plugin.process (head);
    // Confirms the head really was compressed before bypass is switched on.
    EXPECT_NE (compressed.getSample (0, 9000), input.getSample (0, 9000));

    apply (plugin, { { "bypassOn", "On" } });
    juce::AudioBuffer<float> tail (compressed.getArrayOfWritePointers(), 2, 9728, 48000 - 9728);
    plugin.process (tail);

    // 960 samples are 20 ms at 48 kHz. From there on every sample must equal the input exactly,
    // not just closely.
    const auto fadeEnd = 9728 + 960; // 20 ms
    for (int channel = 0; channel < 2; ++channel)
        for (int i = fadeEnd; i < 48000; ++i)
            ASSERT_EQ (compressed.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST_F (HostedPluginTest, LimiterHoldsAFullScaleSquareWaveAtItsCeiling)
{
    for (const auto* mode : { "Safe", "Aggro" })
    {
        SCOPED_TRACE (mode);
        // With mix at 0% the result of the test rests on the limiter alone.
        apply (plugin, { { "safeMode", mode }, { "mix", "0%" } });
        ASSERT_TRUE (plugin.prepare (2, sampleRate, 512));

        auto output = makeSquare (2, 24000);
        plugin.process (output);

        // The change arrives with the first block, so the new mode is in effect from its first sample.
        for (int i = 0; i < 24000; ++i)
        {
            ASSERT_LE (std::abs (output.getSample (0, i)), clipLevel) << i;
            // Channel 0 may sit at or below clipLevel, while channel 1 must sit at the ceiling
            // within 1e-6.
            ASSERT_NEAR (std::abs (output.getSample (1, i)), ceiling, 1.0e-6f) << i;
        }
    }

    apply (plugin, { { "safeMode", "Off" }, { "mix", "0%" } });
    ASSERT_TRUE (plugin.prepare (2, sampleRate, 512));
    auto output = makeSquare (2, 24000);
    plugin.process (output);
    // With the limiter off, the second half of the square wave must reach full scale exactly.
    EXPECT_EQ (output.getMagnitude (0, 12000, 12000), 1.0f); // faded out over 23 ms
}

TEST_F (HostedPluginTest, OutputFiltersAreThreeDecibelsDownAtTheirCutoffs)
{
    struct Case
    {
        const char* name;
        const char* id;
        const char* text;
        double rate, probeHz;
    };

    // 10804.5 Hz is 0.49 × 22050, the frequency where a 15 kHz low-pass, too high for that rate,
    // is probed.
    const Case cases[] {
        { "high-pass 1 kHz", "outputHpf", "1000", 48000.0, 1000.0 },
        { "high-pass 150 Hz", "outputHpf", "150 Hz", 44100.0, 150.0 },
        { "low-pass 5 kHz", "outputLpf", "5000", 48000.0, 5000.0 },
        { "low-pass 15 kHz at 22.05 kHz works at 0.49 fs", "outputLpf", "15000", 22050.0, 10804.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedPlugin fresh;
        ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
        // Type "one" has a flat audio path, so the filters are measured alone.
        apply (fresh, { { "trafoOn", "Off" }, { "mode", "one" }, { "threshold", "0" }, { c.id, c.text } });
        ASSERT_TRUE (fresh.prepare (1, c.rate, 512));

        const auto numSamples = (int) c.rate;
        const auto input = makeSine (1, numSamples, c.rate, c.probeHz, -20.0f);
        auto output = input;
        fresh.process (output);

        // Measuring only the second half skips the filter's start-up transient.
        const auto start = numSamples / 2;
        // -3.01 dB is half power, the usual definition of a cutoff.
        EXPECT_NEAR (rmsDb (output, 0, start, numSamples - start) - rmsDb (input, 0, start, numSamples - start), -3.01f, 0.1f);
    }
}

TEST_F (HostedPluginTest, LinkedStereoCompressesBothChannelsAlikeAndDualMonoApart)
{
    for (const auto* channelMode : { "Stereo", "Dual Mono" })
    {
        SCOPED_TRACE (channelMode);
        apply (plugin, { { "trafoOn", "Off" }, { "dualMono", channelMode } });
        ASSERT_TRUE (plugin.prepare (2, sampleRate, 512));

        // The right channel sits 8 dB under the threshold.
        const auto input = makeConstant ((int) sampleRate, 0.5f, 0.05f);
        auto output = input;
        plugin.process (output);

        const auto last = input.getNumSamples() - 1;
        const auto left = gainDbAt (output, input, 0, last);
        EXPECT_LT (left, -8.0f);
        // Linked stereo must apply the left gain to the right as well; dual mono must leave the
        // quiet right channel at 0 dB.
        EXPECT_NEAR (gainDbAt (output, input, 1, last), juce::String (channelMode) == "Stereo" ? left : 0.0f, 1.0e-3f);
    }
}

TEST_F (HostedPluginTest, OneLargeHostBlockEqualsManySmallOnes)
{
    // A VST3 host may not exceed the block size it prepared for (the wrapper's
    // own buffers are that long), so the large block gets its own preparation.
    const auto input = makeNoise (2, 10000, 0.9f);
    // A soft knee, the RMS detector and type "two" make the output depend on the detector's state
    // from sample to sample.
    const std::initializer_list<Setting> settings { { "threshold", "-30" }, { "kneeHard", "Soft" },
                                                    { "detectorPeak", "RMS" }, { "mode", "two" } };

    apply (plugin, settings);
    // Prepared for 10000 samples, so the whole input goes through in one call.
    ASSERT_TRUE (plugin.prepare (2, sampleRate, 10000));
    auto large = input;
    plugin.process (large);

    HostedPlugin other;
    ASSERT_TRUE (other.isLoaded()) << other.getError();
    apply (other, settings);
    // The second instance is prepared for 512-sample blocks, and its output must match sample for
    // sample.
    ASSERT_TRUE (other.prepare (2, sampleRate, 512));
    auto small = input;
    other.process (small);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ (large.getSample (channel, i), small.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST_F (HostedPluginTest, SilenceAfterLoudInputStaysFiniteAndFreeOfDenormals)
{
    apply (plugin, { { "inputGain", "20" }, { "outputHpf", "30" }, { "outputLpf", "8000" }, { "scHpf", "100" }, { "releaseMs", "1500" } });
    ASSERT_TRUE (plugin.prepare (2, sampleRate, 512));

    // Six seconds of full-scale noise, cleared after the first 0.5 s, leave 5.5 s of silence for
    // filter and detector tails to decay.
    auto buffer = makeNoise (2, 6 * (int) sampleRate, 1.0f);
    buffer.clear (24000, buffer.getNumSamples() - 24000);
    plugin.process (buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto kind = std::fpclassify (buffer.getSample (channel, i));
            // Any subnormal, infinity or NaN fails, so decaying tails must drop to exact zero.
            ASSERT_TRUE (kind == FP_ZERO || kind == FP_NORMAL) << "channel " << channel << ", sample " << i;
        }
}

TEST_F (HostedPluginTest, EveryParameterExtremeStaysFiniteAtEverySampleRate)
{
    auto& instance = plugin.get();
    // The host's own bypass parameter is left out of the sweep.
    const auto* hostBypass = instance.getBypassParameter();
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : instance.getParameters())
        if (parameter != hostBypass)
            parameters.push_back (parameter);

    for (const auto rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        // Each parameter at either end alone, then all at once at either end.
        for (size_t index = 0; index <= parameters.size(); ++index)
        {
            for (const auto end : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, "
                                                 << (index < parameters.size() ? parameters[index]->getName (64) : juce::String ("all"))
                                                 << " at " << end);
                for (size_t other = 0; other < parameters.size(); ++other)
                {
                    const auto atEnd = index == parameters.size() || other == index;
                    // Every pass writes every parameter, so nothing is carried over from the
                    // previous pass.
                    parameters[other]->setValueNotifyingHost (atEnd ? end : parameters[other]->getDefaultValue());
                }

                ASSERT_TRUE (plugin.prepare (2, rate, 512));
                auto buffer = makeNoise (2, 4096, 1.0f);
                // The second half is silence, so the check also covers what the instance does
                // after input stops.
                buffer.clear (2048, 2048);
                plugin.process (buffer);
                ASSERT_TRUE (allFinite (buffer));
            }
        }
    }
}
} // namespace kiro::integration
