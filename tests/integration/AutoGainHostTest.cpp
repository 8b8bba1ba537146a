/*
 * Runs a hosted plug-in on steady, identical input on both channels and checks its auto-gain three
 * ways: the settled gain below and above the threshold, the glide when auto-gain is switched on
 * and off mid-stream, and the limits on make-up plus input compensation. Each case sets parameters
 * by their display text through apply, prepares the instance, processes one long buffer in place
 * and reads the gain in dB at chosen samples. defaultMakeUpDb supplies the expected make-up, and
 * zeroInputLiftDb is added on top wherever auto-gain is on.
 */
#include "PluginHost.h"

#include <cmath>

namespace kiro::integration
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void apply (HostedPlugin& plugin, std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        for (const auto& [id, text] : settings)
            plugin.setFromText (id, text);
    }

    // A constant level on both channels lets the detector settle exactly on that level, so one
    // sample near the end gives the settled gain.
    juce::AudioBuffer<float> makeConstant (int numSamples, float level)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, numSamples);
        return buffer;
    }

    float gainDbAt (const juce::AudioBuffer<float>& output, float inputLevel, int sample)
    {
        // Divides by the known constant input level, which must be nonzero. The -200 dB floor
        // turns a zero output into a finite number instead of minus infinity.
        return juce::Decibels::gainToDecibels (output.getSample (0, sample) / inputLevel, -200.0f);
    }

    /** The make-up at the default settings (type "three", hard knee, peak
        detector, 100 ms manual release): 12 (d / 48)^1.2 dB times the
        character factor for the threshold d dB below full scale. */
    float defaultMakeUpDb (float thresholdDb)
    {
        // Release factor ≈ 0.9485 at the default manual release.
        const auto release = 0.94f + 0.14f * 90.0f / 1490.0f;
        // Falls linearly from 1.02 at -40 dB and below to 0.98 at 0 dB. For -18 dB: (−18 + 40) /
        // 40 = 0.55, giving 1.02 − 0.022 = 0.998.
        const auto threshold = 1.02f - 0.04f * juce::jlimit (0.0f, 1.0f, (thresholdDb + 40.0f) / 40.0f);
        const auto factor = 1.02f * 0.95f * 1.03f * release * threshold;
        // For -18 dB: 12 · 0.375^1.2 ≈ 3.70 dB, and times the factor ≈ 0.945 that gives the 3.49
        // dB quoted below. At 0 dB the power is 0, so there is no make-up.
        return 12.0f * std::pow (-thresholdDb / 48.0f, 1.2f) * factor;
    }

    constexpr float zeroInputLiftDb = 0.5f; // while the input gain sits at 0 dB
} // namespace

TEST_F (HostedPluginTest, AutoGainReachesItsMakeUpOnSteadyInputBelowAndAboveTheThreshold)
{
    struct Case
    {
        const char* name;
        const char* threshold;
        float inputDb, compressionDb, makeUpDb;
    };

    // The third case puts -6 dB input 12 dB over a -18 dB threshold, so the static compression of
    // type "three" adds to the make-up.
    const Case cases[] {
        { "below -18 dB", "-18", -30.0f, 0.0f, defaultMakeUpDb (-18.0f) }, // 3.49 dB
        { "below -40 dB", "-40", -50.0f, 0.0f, defaultMakeUpDb (-40.0f) }, // 9.31 dB
        { "12 dB above -18 dB", "-18", -6.0f, -9.1228f, defaultMakeUpDb (-18.0f) },
        { "at full scale there is no make-up", "0", -6.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedPlugin fresh;
        ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
        apply (fresh, { { "trafoOn", "Off" }, { "threshold", c.threshold }, { "autoGainOn", "On" } });
        ASSERT_TRUE (fresh.prepare (2, sampleRate, blockSize));

        const auto level = juce::Decibels::decibelsToGain (c.inputDb);
        // Three seconds, long enough for the make-up glide to finish before the last sample.
        auto output = makeConstant (3 * (int) sampleRate, level);
        fresh.process (output);

        const auto last = output.getNumSamples() - 1;
        EXPECT_NEAR (gainDbAt (output, level, last), c.compressionDb + c.makeUpDb + zeroInputLiftDb, 0.01f);
        // Both channels must carry the same gain.
        EXPECT_EQ (output.getSample (1, last), output.getSample (0, last));
    }
}

TEST_F (HostedPluginTest, AutoGainGlidesInWhenSwitchedOnAndOutWhenSwitchedOff)
{
    apply (plugin, { { "trafoOn", "Off" } });
    ASSERT_TRUE (plugin.prepare (2, sampleRate, blockSize));

    const auto level = juce::Decibels::decibelsToGain (-30.0f); // below the threshold: no compression
    // 375 blocks of 512 samples are 192000 samples, or 4 s at 48 kHz, so every switch lands on a
    // block boundary.
    const auto partLength = 375 * blockSize; // 4 s
    auto output = makeConstant (3 * partLength, level);

    for (int part = 0; part < 3; ++part)
    {
        if (part > 0)
            apply (plugin, { { "autoGainOn", part == 1 ? "On" : "Off" } });

        // The block aliases a slice of output, so each part is processed in place and the whole
        // timeline stays in one buffer.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, part * partLength, partLength);
        plugin.process (block);
    }

    const auto makeUpDb = defaultMakeUpDb (-18.0f);
    const auto fullDb = makeUpDb + zeroInputLiftDb;
    const auto ms = [] (double milliseconds) { return (int) std::lround (milliseconds * sampleRate / 1000.0); };
    // Part 0 runs with auto-gain at its default, and the test expects it to leave the signal at
    // its input level.
    const auto untouched = output.getSample (0, partLength - 1);
    EXPECT_NEAR (untouched, level, 1.0e-5f * level);

    // On: the 0.5 dB lift comes at once, the make-up rises without a step,
    // never past its target, and arrives within the part.
    const auto on = partLength;
    EXPECT_LT (gainDbAt (output, level, on) - zeroInputLiftDb, 0.05f * makeUpDb);
    EXPECT_LT (gainDbAt (output, level, on + ms (5.0)) - zeroInputLiftDb, 0.5f * makeUpDb);
    for (int i = on + 1; i < 2 * partLength; ++i)
    {
        // The input is positive, so a rising gain means sample values that never fall; any step
        // down or overshoot stops the test at that sample.
        ASSERT_GE (output.getSample (0, i), output.getSample (0, i - 1)) << i;
        ASSERT_LE (gainDbAt (output, level, i), fullDb + 1.0e-3f) << i;
    }
    EXPECT_NEAR (gainDbAt (output, level, 2 * partLength - 1), fullDb, 1.0e-3f);

    // Off: falling back without a step, then the signal is left alone.
    const auto off = 2 * partLength;
    EXPECT_GT (gainDbAt (output, level, off + ms (5.0)), 0.5f * makeUpDb);
    for (int i = off + 1; i < 3 * partLength; ++i)
        ASSERT_LE (output.getSample (0, i), output.getSample (0, i - 1)) << i;
    // Exact equality: once auto-gain is off again, the output must match part 0 bit for bit.
    EXPECT_EQ (output.getSample (0, 3 * partLength - 1), untouched);
}

// The make-up and the input compensation together stay within -18 dB and
// +24 dB: turning the input down by 45 dB is not given back in full.
TEST_F (HostedPluginTest, AutoGainStaysWithinItsLimits)
{
    struct Case
    {
        const char* name;
        const char* inputGain;
        const char* threshold;
        float inputGainDb, settledDb;
    };

    // With a -60 dB input the signal stays below the threshold in every case. At -45 dB input gain
    // the output is -45 + 24 = -21 dB. At +45 dB only 18 dB is taken back, leaving +27 dB.
    const Case cases[] {
        { "input -45 dB: +18 dB back plus the make-up, capped at +24 dB", "-45", "-40", -45.0f, -45.0f + 24.0f },
        { "input +45 dB: at most 18 dB taken back", "45", "0", 45.0f, 45.0f - 18.0f },
        { "input -6 dB: given back in full", "-6", "0", -6.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedPlugin fresh;
        ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
        apply (fresh, { { "trafoOn", "Off" }, { "inputGain", c.inputGain }, { "threshold", c.threshold }, { "autoGainOn", "On" } });
        ASSERT_TRUE (fresh.prepare (2, sampleRate, blockSize));

        const auto level = juce::Decibels::decibelsToGain (-60.0f); // below the threshold after the input gain
        auto output = makeConstant (3 * (int) sampleRate, level);
        fresh.process (output);

        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            // Subtracting the input gain leaves only what auto-gain adds, and that must stay
            // within the limits at every sample, not just once settled.
            const auto totalDb = gainDbAt (output, level, i) - c.inputGainDb;
            ASSERT_GE (totalDb, -18.0f - 1.0e-3f) << i;
            ASSERT_LE (totalDb, 24.0f + 1.0e-3f) << i;
        }

        // The raw gain at the last sample, input gain included, against the settled expectation.
        EXPECT_NEAR (gainDbAt (output, level, output.getNumSamples() - 1), c.settledDb, 0.01f);
    }
}
} // namespace kiro::integration
