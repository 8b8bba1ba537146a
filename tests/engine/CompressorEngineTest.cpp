/*
 * Tests the compressor engine end to end through `EngineHarness`. Parameters are set on the
 * harness before `prepare`. `process` runs the buffer in blocks and can call back at each block
 * start, which lets a test change a parameter mid-run. Steady DC inputs are checked against the
 * static curve from the `GainCurve` helpers. Further tests cover exact bypass, the limiter
 * ceiling, the output filters, linking, dry crossfades, independence from block size, robustness
 * to extreme, non-finite and silent input, parameter defaults, the meters and the debug text.
 */
#include "EngineHarness.h"
#include "GainCurve.h"

#include "engine/SafetyLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using kiro::test::EngineHarness;
namespace ids = kiro::ids;

namespace
{
// At this rate 480 samples are 10 ms and 960 samples are 20 ms.
constexpr double fs = 48000.0;

/** Steady-state tests measure the compressor alone. */
void switchCharacterOff (EngineHarness& harness)
{
    // Must be called before `prepare`, like every other `set`.
    harness.set (ids::trafoOn, 0.0f);
}

/** The meters' dB of a peak, worked out one value at a time: -100 for silence, floored there. */
float meterDbOf (float peak)
{
    // The negated comparison sends zero, negative values and NaN all to -100.
    if (! (peak > 0.0f))
        return -100.0f;

    // Uses the engine's own `fastLn` rather than `std::log10`, so meter readings can be compared
    // with `EXPECT_EQ` rather than a tolerance. A peak of 1e-6, about -120 dB, is floored to -100.
    return std::max (kiro::engine::decibelsPerNeper * kiro::engine::fastLn (peak), -100.0f);
}

juce::AudioBuffer<float> makeDc (int channels, int samples, float left, float right)
{
    // Channel 0 gets `left` and every other channel gets `right`.
    return kiro::test::makeSignal (channels, samples, [=] (int ch, int) { return ch == 0 ? left : right; });
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    // Stops at the first NaN or infinity found in any channel.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}
} // namespace

TEST (CompressorEngine, SteadyInputSettlesOnTheStaticCurveForEveryTypeAndKnee)
{
    struct Case
    {
        int type;
        bool softKnee;
        bool peakDetector;
    };

    // The eight peak-detector cases cover all four types with both knees. The two RMS cases cover
    // types 0 and 3.
    const Case cases[] {
        { 0, false, true }, { 0, true, true }, { 1, false, true }, { 1, true, true },
        { 2, false, true }, { 2, true, true }, { 3, false, true }, { 3, true, true },
        { 0, false, false }, { 3, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << (c.softKnee ? " soft" : " hard") << (c.peakDetector ? " peak" : " rms"));
        EngineHarness harness;
        switchCharacterOff (harness);
        harness.set (ids::mode, (float) c.type);
        // Soft-knee cases set `kneeHard` to 1 and pass a hard blend of 0 to the curve helper, and
        // hard-knee cases do the reverse.
        harness.set (ids::kneeHard, c.softKnee ? 1.0f : 0.0f);
        harness.set (ids::detectorPeak, c.peakDetector ? 1.0f : 0.0f);
        harness.prepare (fs);

        // 12 dB over the default -18 dB threshold. Near its target the attack
        // slows to a tenth, and in float it stalls a few 1e-4 short of it: hence
        // two seconds and a tolerance of 0.01 dB.
        const auto input = 0.5f;
        // Index 95999 is the last sample of two seconds.
        const auto last = 2 * 48000 - 1;
        auto buffer = makeDc (2, last + 1, input, input);
        harness.process (buffer);

        const auto gain = buffer.getSample (0, last) / input;
        const auto hardBlend = c.softKnee ? 0.0f : 1.0f;
        // Both channels get the same input under linked stereo, so they must come out
        // bit-identical.
        EXPECT_EQ (buffer.getSample (1, last), buffer.getSample (0, last));

        // The fixed point is checked by feeding the curve the output level, toDb(0.5·gain), rather
        // than the input level.
        if (c.type == 1)
        {
            // Feedback: the detector hears the output, 2 dB lower in threshold.
            EXPECT_NEAR (kiro::test::toDb (gain), kiro::test::gainChangeDb (kiro::test::toDb (input * gain), -20.0f, 1, hardBlend), 0.01);
            // Equality alone would not prove that compression took place. This also demands more
            // than about 3 dB of reduction, since 0.7 is roughly -3.1 dB.
            EXPECT_LT (gain, 0.7f);
        }
        else
        {
            // The input 0.5 is about -6.02 dB, 12 dB over -18, and goes through the curve of the
            // case's own type.
            EXPECT_NEAR (kiro::test::toDb (gain), kiro::test::gainChangeDb (kiro::test::toDb (input), -18.0f, c.type, hardBlend), 0.01);
        }
    }
}

TEST (CompressorEngine, GainsAndMixOnSteadyInput)
{
    struct Case
    {
        const char* name;
        float inputDb, outputDb, mix, thresholdDb, expectedRatio;
    };

    // The linear gain of 0.1 (-20 dB) under the type 0 hard-knee curve at a -40 dB threshold.
    const auto compressed = std::pow (10.0f, kiro::test::gainChangeDb (-20.0f, -40.0f, 0, 1.0f) / 20.0f);
    // 1.9952623 is +6 dB and 0.5011872 is -6 dB. With a 0 dB threshold, 0.1 raised by 6 dB stays
    // below it, so only the gains act.
    const Case cases[] {
        { "input gain below the threshold", 6.0f, 0.0f, 1.0f, 0.0f, 1.9952623f },
        { "output gain", 0.0f, -6.0f, 1.0f, 0.0f, 0.5011872f },
        { "mix 0 is dry times output gain", 0.0f, 6.0f, 0.0f, -40.0f, 1.9952623f },
        { "mix 1 is fully compressed", 0.0f, 0.0f, 1.0f, -40.0f, compressed },
        { "mix 0.5 is halfway", 0.0f, 0.0f, 0.5f, -40.0f, 0.5f * (1.0f + compressed) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineHarness harness;
        switchCharacterOff (harness);
        harness.set (ids::inputGain, c.inputDb);
        harness.set (ids::outputGain, c.outputDb);
        harness.set (ids::mix, c.mix);
        harness.set (ids::threshold, c.thresholdDb);
        harness.prepare (fs);

        auto buffer = makeDc (2, 24000, 0.1f, 0.1f);
        harness.process (buffer);
        // Read after half a second, once the smoothers and envelope have settled.
        EXPECT_NEAR (buffer.getSample (0, 23999) / 0.1f, c.expectedRatio, 1.0e-4);
    }
}

TEST (CompressorEngine, ASettingMovedBackAfterAResetIsFollowedAgain)
{
    // The intake skips values that read as in the last block; a reset in
    // between snaps the smoothers elsewhere, so the next block must not skip.
    EngineHarness harness;
    switchCharacterOff (harness);
    harness.set (ids::threshold, 0.0f);
    harness.prepare (fs);

    auto first = makeDc (2, 4800, 0.1f, 0.1f);
    harness.process (first);

    // The -12 dB is in place when `reset` runs, and the setting returns to 0 dB before the next
    // block.
    harness.set (ids::outputGain, -12.0f);
    harness.engine.reset();
    harness.set (ids::outputGain, 0.0f);

    auto second = makeDc (2, 4800, 0.1f, 0.1f);
    harness.process (second);
    // The first sample still sits near the -12 dB level (about 0.025), and the last one is back at
    // 0 dB. The second block therefore followed the setting rather than skipping it.
    EXPECT_LT (second.getSample (0, 0), 0.05f);
    EXPECT_NEAR (second.getSample (0, 4799), 0.1f, 1.0e-5);
}

TEST (CompressorEngine, BypassIsBitExactDryOnceTheFadeIsOver)
{
    EngineHarness harness;
    harness.set (ids::threshold, -40.0f);
    harness.prepare (fs);

    const auto input = kiro::test::makeNoise (2, 48000, 0.9f);
    auto buffer = input;
    // 9600 is 150 blocks of 64, so the callback sees exactly this start.
    const auto bypassAt = 9600; // block-aligned
    harness.process (buffer, 64, [&] (int start) { if (start == bypassAt) harness.set (ids::bypassOn, 1.0f); });

    // At a -40 dB threshold the compressed signal differs audibly from the dry one, so 100 samples
    // into the fade the output is not yet dry.
    EXPECT_NE (buffer.getSample (0, bypassAt + 100), input.getSample (0, bypassAt + 100));

    // 960 samples at 48 kHz.
    const auto fadeEnd = bypassAt + 960; // 20 ms
    for (int ch = 0; ch < 2; ++ch)
        for (int n = fadeEnd; n < 48000; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), input.getSample (ch, n)) << "channel " << ch << ", sample " << n;
}

TEST (CompressorEngine, LimiterHoldsAFullScaleSquareWaveAtTheCeilingFromTheFirstSample)
{
    struct Case
    {
        const char* name;
        float mode, outputDb;
    };

    // `safeMode` 1 is Safe and 2 is Aggro. The third case adds +12 dB, which drives the square to
    // about four times full scale.
    for (const auto c : { Case { "Safe", 1.0f, 0.0f }, Case { "Aggro", 2.0f, 0.0f }, Case { "Aggro, +12 dB", 2.0f, 12.0f } })
    {
        SCOPED_TRACE (c.name);
        EngineHarness harness;
        harness.set (ids::safeMode, c.mode);
        harness.set (ids::mix, 0.0f); // the limiter alone on the dry square wave
        harness.set (ids::outputGain, c.outputDb);
        harness.prepare (fs);

        // A square wave of ±1 that flips every 50 samples.
        auto buffer = kiro::test::makeSignal (2, 24000, [] (int, int n) { return (n / 50) % 2 == 0 ? 1.0f : -1.0f; });
        harness.process (buffer);

        for (int n = 0; n < 24000; ++n)
        {
            // Every sample, the first one included, must stay at or below `clipLevel` and sit
            // within 1e-6 of `ceiling`.
            ASSERT_LE (std::abs (buffer.getSample (0, n)), kiro::engine::SafetyLimiter::clipLevel) << n;
            ASSERT_NEAR (std::abs (buffer.getSample (0, n)), kiro::engine::SafetyLimiter::ceiling, 1.0e-6) << n;
        }
    }

    // With the limiter off the same wave passes at full scale.
    EngineHarness harness;
    // `safeMode` 0 switches the limiter off.
    harness.set (ids::safeMode, 0.0f);
    harness.set (ids::mix, 0.0f);
    harness.prepare (fs);
    auto buffer = kiro::test::makeSignal (1, 2400, [] (int, int n) { return (n / 50) % 2 == 0 ? 1.0f : -1.0f; });
    harness.process (buffer);
    EXPECT_EQ (kiro::test::peakOf (buffer, 0, 0, 2400), 1.0f);
}

TEST (CompressorEngine, OutputFiltersAreThreeDecibelsDownAtTheirCutoffs)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        const char* id;
        float setting;
        double probeHz;
    };

    const Case cases[] {
        { "high-pass 1 kHz", 48000.0, ids::outputHpf, 1000.0f, 1000.0 },
        { "high-pass 100 Hz", 44100.0, ids::outputHpf, 100.0f, 100.0 },
        { "low-pass 5 kHz", 48000.0, ids::outputLpf, 5000.0f, 5000.0 },
        { "low-pass 15 kHz at 22.05 kHz works at 0.49 fs", 22050.0, ids::outputLpf, 15000.0f, 10804.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineHarness harness;
        switchCharacterOff (harness);
        harness.set (ids::mode, 2.0f); // its audio path is flat
        // A 0 dB threshold keeps the -20 dB sine uncompressed, so only the filter shapes the
        // level.
        harness.set (ids::threshold, 0.0f);
        harness.set (c.id, c.setting);
        harness.prepare (c.sampleRate);

        // One second of samples at each rate.
        const auto samples = (int) c.sampleRate;
        auto buffer = kiro::test::makeSine (1, samples, c.sampleRate, c.probeHz, 0.1f);
        harness.process (buffer);

        // Measured over the second half, after the filter's start-up, against the sine's own RMS
        // of 0.1/√2.
        const auto gain = kiro::test::rmsOf (buffer, 0, samples / 2, samples) / (0.1f / std::sqrt (2.0f));
        // -3.01 dB is half power.
        EXPECT_NEAR (kiro::test::toDb (gain), -3.01f, 0.1f);
    }
}

TEST (CompressorEngine, LinkedStereoCompressesBothChannelsAlikeAndDualMonoApart)
{
    for (const auto dualMono : { false, true })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        EngineHarness harness;
        switchCharacterOff (harness);
        harness.set (ids::mode, 2.0f); // its audio path is flat, so gains compare exactly
        harness.set (ids::dualMono, dualMono ? 1.0f : 0.0f);
        harness.prepare (fs);

        auto buffer = makeDc (2, 48000, 0.5f, 0.05f); // R is 8 dB under the threshold
        harness.process (buffer);

        const auto gainL = buffer.getSample (0, 47999) / 0.5f;
        const auto gainR = buffer.getSample (1, 47999) / 0.05f;
        // 0.5 sits 12 dB over the -18 dB threshold. 0.4 is about -2 dB, so the left channel shows
        // more than 2 dB of reduction.
        EXPECT_LT (gainL, 0.4f);
        // Linked, the quiet right channel takes the left's gain exactly. In dual mono it stays
        // below the threshold and is untouched.
        EXPECT_FLOAT_EQ (gainR, dualMono ? 1.0f : gainL);
    }
}

TEST (CompressorEngine, DualMonoTakesEffectTenMillisecondsAfterTheParameter)
{
    EngineHarness harness;
    switchCharacterOff (harness);
    harness.prepare (fs);

    auto buffer = makeDc (2, 24000, 0.5f, 0.05f);
    const auto switchAt = 12000;
    // 32-sample blocks, and 12000 is 375 of them.
    harness.process (buffer, 32, [&] (int start) { if (start == switchAt) harness.set (ids::dualMono, 1.0f); });

    const auto linkedGain = buffer.getSample (1, switchAt - 1) / 0.05f;
    EXPECT_LT (linkedGain, 0.4f);
    // At 470 samples, under 480 (10 ms), the right channel still carries exactly the linked gain.
    EXPECT_FLOAT_EQ (buffer.getSample (1, switchAt + 470) / 0.05f, linkedGain);
    // By 490 samples it has begun releasing towards its own unity gain.
    EXPECT_GT (buffer.getSample (1, switchAt + 490) / 0.05f, linkedGain); // released from 480 samples on
}

TEST (CompressorEngine, OnlyTypeLimiterAndReleaseModeChangesDipThroughDry)
{
    struct Case
    {
        const char* id;
        float value;
        bool dips;
    };

    // The first three cases change the type, the limiter and the release mode. The last three
    // change settings that must not fade through dry.
    const Case cases[] {
        { ids::mode, 2.0f, true },
        { ids::safeMode, 2.0f, true },
        { ids::autoRelease, 1.0f, true },
        { ids::threshold, -30.0f, false },
        { ids::kneeHard, 1.0f, false },
        { ids::dualMono, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EngineHarness harness;
        switchCharacterOff (harness);
        // 0.5 at a -40 dB threshold is compressed far below 0.25, so a dip to the dry 0.5 stands
        // out.
        harness.set (ids::threshold, -40.0f);
        harness.prepare (fs);

        const auto input = makeDc (2, 9600, 0.5f, 0.5f);
        auto buffer = input;
        const auto changeAt = 4800;
        harness.process (buffer, 64, [&] (int start) { if (start == changeAt) harness.set (c.id, c.value); });

        // 10 ms after the change the crossfade has reached the dry signal.
        const auto atDip = buffer.getSample (0, changeAt + 479);
        if (c.dips)
        {
            EXPECT_NEAR (atDip, 0.5f, 0.01f);
        }
        else
        {
            EXPECT_LT (atDip, 0.25f);
        }
    }
}

TEST (CompressorEngine, AHostBlockLongerThanTheInternalBlockMatchesSmallBlocks)
{
    // Bursts alternate every 3000 samples between 0.9 and 0.05 in amplitude. The right channel is
    // offset in phase by one radian.
    const auto input = kiro::test::makeSignal (2, 30000, [] (int ch, int n)
    {
        const auto burst = (n / 3000) % 2 == 0 ? 0.9f : 0.05f;
        return burst * (float) std::sin (0.031 * n + ch);
    });

    // Each run uses a fresh harness prepared for 512, so runs differ only in the host block size.
    const auto run = [&] (int blockSize)
    {
        EngineHarness harness;
        harness.set (ids::kneeHard, 1.0f);
        harness.set (ids::outputHpf, 80.0f);
        harness.prepare (fs, 512);
        auto buffer = input;
        harness.process (buffer, blockSize);
        return buffer;
    };

    const auto reference = run (512);
    // 1 and 7 do not divide 512, while 10000 and 30000 exceed it. Each must match the 512-sample
    // run bit for bit.
    for (const auto blockSize : { 1, 7, 64, 10000, 30000 })
    {
        SCOPED_TRACE (blockSize);
        const auto output = run (blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 30000; ++n)
                ASSERT_EQ (output.getSample (ch, n), reference.getSample (ch, n)) << "channel " << ch << ", sample " << n;
    }
}

TEST (CompressorEngine, NoNonFiniteOutputAtAnySampleRateForParameterExtremes)
{
    // Every parameter at both ends alone, then all at once at either end.
    std::vector<std::vector<std::pair<const char*, float>>> settings;
    // One setting for each parameter alone at each end of its range.
    for (const auto* id : ids::allParameters)
        for (const auto end : { 0.0f, 1.0f })
            settings.push_back ({ { id, end } });

    // Two combined settings, with every parameter except `bypassOn` at 0 or at 1.
    for (const auto end : { 0.0f, 1.0f })
    {
        settings.emplace_back();
        for (const auto* id : ids::allParameters)
            if (juce::String (id) != ids::bypassOn)
                settings.back().push_back ({ id, end });
    }

    for (const auto sampleRate : { 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto& setting : settings)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << setting.size() << " parameters from "
                                             << setting.front().first << " at " << setting.front().second);
            EngineHarness harness;
            for (const auto& [id, normalised] : setting)
                harness.owner.parameters.getParameter (id)->setValueNotifyingHost (normalised);
            harness.prepare (sampleRate, 256);

            auto buffer = kiro::test::makeNoise (2, 4096, 1.0f);
            // The second half is silent, so the decay after full-scale noise is covered too.
            buffer.clear (2048, 2048);
            harness.process (buffer, 256);
            ASSERT_TRUE (allFinite (buffer));
        }
    }
}

TEST (CompressorEngine, AHighPassNearNyquistStaysStableAndLeavesNoTraceWhenSwitchedOff)
{
    for (const auto sampleRate : { 22050.0, 32000.0 })
    {
        SCOPED_TRACE (sampleRate);
        EngineHarness harness;
        switchCharacterOff (harness);
        harness.set (ids::threshold, 0.0f);
        // 20 kHz is above Nyquist at both rates, 11025 and 16000 Hz.
        harness.set (ids::outputHpf, 20000.0f);
        harness.prepare (sampleRate, 256);

        auto buffer = kiro::test::makeNoise (2, 16384, 0.5f);
        // 8192 is 32 blocks of 256.
        harness.process (buffer, 256, [&] (int start) { if (start == 8192) harness.set (ids::outputHpf, 0.0f); });

        ASSERT_TRUE (allFinite (buffer));
        // The filter stays stable: noise of amplitude 0.5 never reaches 1.
        EXPECT_LT (kiro::test::peakOf (buffer, 0, 0, 8192), 1.0f);
        // Measured from 12288, 4096 samples after the switch.
        EXPECT_GT (kiro::test::rmsOf (buffer, 0, 12288, 16384), 0.2f); // the off filter passes everything again
    }
}

TEST (CompressorEngine, SilenceAfterLoudInputStaysFiniteAndFreeOfDenormals)
{
    EngineHarness harness;
    // +20 dB drives the engine hard. The three filters and the 1500 ms release all keep state that
    // must decay through the silence.
    harness.set (ids::inputGain, 20.0f);
    harness.set (ids::outputHpf, 30.0f);
    harness.set (ids::outputLpf, 8000.0f);
    harness.set (ids::scHpf, 100.0f);
    harness.set (ids::releaseMs, 1500.0f);
    harness.prepare (fs, 512);

    auto buffer = kiro::test::makeNoise (2, (int) fs * 6, 1.0f);
    // Half a second of noise, then 5.5 s of silence.
    buffer.clear (24000, buffer.getNumSamples() - 24000);
    harness.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto kind = std::fpclassify (buffer.getSample (ch, n));
            // A subnormal sample classifies as `FP_SUBNORMAL` and fails this check.
            ASSERT_TRUE (kind == FP_ZERO || kind == FP_NORMAL) << "channel " << ch << ", sample " << n;
        }
}

// The call runs with denormals off and hands the caller's modes back as they
// were, whether the caller had them off already or not.
TEST (CompressorEngine, ProcessLeavesTheCallersDenormalModesAsItFoundThem)
{
    using Operations = juce::FloatVectorOperations;
    EngineHarness harness;
    harness.prepare (fs, 512);
    auto buffer = kiro::test::makeNoise (2, 512, 0.5f);
    // Saved so that the process-wide mode can be put back after the test.
    const auto disabledBefore = Operations::areDenormalsDisabled();

    // Running off, on, off exercises both transitions into and out of the call.
    for (const auto callerHasThemOff : { false, true, false })
    {
        SCOPED_TRACE (callerHasThemOff ? "off before" : "on before");
        Operations::disableDenormalisedNumberSupport (callerHasThemOff);
        harness.process (buffer);
        EXPECT_EQ (Operations::areDenormalsDisabled(), callerHasThemOff);
    }

    Operations::disableDenormalisedNumberSupport (disabledBefore);
}

TEST (CompressorEngine, NonFiniteAndOverflowingInputDoesNotPoisonLaterBlocks)
{
    const auto clean = kiro::test::makeSine (2, 48000, fs, 440.0, 0.5f);
    struct Case
    {
        const char* name;
        float badValue;
    };

    // `max` is finite, but +45 dB of input gain pushes it past the float range.
    for (const auto c : { Case { "NaN", std::numeric_limits<float>::quiet_NaN() },
                          Case { "+Inf", std::numeric_limits<float>::infinity() },
                          Case { "-Inf", -std::numeric_limits<float>::infinity() },
                          Case { "largest float", std::numeric_limits<float>::max() } })
    {
        SCOPED_TRACE (c.name);
        const auto run = [&] (bool withBadSamples)
        {
            EngineHarness harness;
            harness.set (ids::inputGain, 45.0f);
            harness.prepare (fs, 512);
            auto buffer = clean;
            if (withBadSamples)
                for (const auto n : { 1000, 1001, 5000 })
                    buffer.setSample (n % 2, n, c.badValue);
            harness.process (buffer);
            return buffer;
        };

        const auto output = run (true);
        ASSERT_TRUE (allFinite (output));
        const auto reference = run (false);

        // A non-finite sample counts as one sample of silence: the rest of its block plays on.
        if (std::isnan (c.badValue) || std::isinf (c.badValue))
        {
            // Compares the right channel just after its bad sample. `max` is left out of this
            // check because it is a real, if huge, sample rather than one counted as silence.
            EXPECT_NEAR (kiro::test::rmsOf (output, 1, 1100, 4000), kiro::test::rmsOf (reference, 1, 1100, 4000), 0.01f);
        }

        // Once the envelopes have caught up again, the output is the clean one's.
        EXPECT_NEAR (kiro::test::rmsOf (output, 0, 24000, 48000), kiro::test::rmsOf (reference, 0, 24000, 48000), 1.0e-4);
    }
}

TEST (CompressorEngine, MissingParametersReadAsTheirDefaults)
{
    const auto input = kiro::test::makeSine (2, 24000, fs, 220.0, 0.7f);

    EngineHarness full;
    full.prepare (fs);
    auto expected = input;
    full.process (expected);

    // Only the mix survives; threshold -18, peak detector, type "three",
    // limiter Safe and the transformer must all come from the defaults.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The only parameter: `mix`, ranging from 0 to 1 in steps of 0.001, with a default of 1.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ids::mix, 0 }, "Global Mix",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 1.0f));
    EngineHarness partial (std::move (layout));
    partial.prepare (fs);
    auto output = input;
    partial.process (output);

    // Bit-identical to the engine running the full layout at its defaults.
    for (int n = 0; n < 24000; ++n)
        ASSERT_EQ (output.getSample (0, n), expected.getSample (0, n)) << n;
    // A 0.7 sine peaking below 0.6 shows the default settings compress.
    EXPECT_LT (kiro::test::peakOf (output, 0, 12000, 24000), 0.6f);
}

TEST (CompressorEngine, MetersOncePerInternalBlock)
{
    EngineHarness harness;
    // Prepared for 64, yet a 256-sample call gives a single update, so the meter count follows the
    // engine's internal block.
    harness.prepare (fs, 64);
    auto& meters = harness.engine.meters;
    juce::MidiBuffer midi;

    const auto before = meters.updateCounter.load();
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    harness.engine.process (silence, midi);
    EXPECT_EQ (meters.updateCounter.load(), before + 1);
    // Silence reads -100 dB on the peak meter and 0 dB of gain reduction.
    EXPECT_EQ (meters.outputPeakDbL.load(), -100.0f);
    EXPECT_EQ (meters.minGainReductionDbL.load(), 0.0f);

    // 10000 samples with an internal block of 8192: two chunks, two updates.
    auto loud = kiro::test::makeNoise (2, 10000, 0.9f);
    harness.engine.process (loud, midi);
    EXPECT_EQ (meters.updateCounter.load(), before + 3);
    EXPECT_GT (meters.outputPeakDbL.load(), -20.0f);
    // The last chunk runs from sample 8192 to 9999. The meter keeps only that chunk's peak, not
    // the peak of the whole call.
    EXPECT_EQ (meters.outputPeakDbL.load(), meterDbOf (loud.getMagnitude (0, 8192, 1808))) << "the last chunk's peak";
    EXPECT_EQ (meters.outputPeakDbR.load(), meterDbOf (loud.getMagnitude (1, 8192, 1808)));
    // The loud noise is reduced by more than 3 dB.
    EXPECT_LT (meters.minGainReductionDbL.load(), -3.0f);

    // Mono: the right meters repeat the left ones.
    auto mono = kiro::test::makeSine (1, 4096, fs, 300.0, 0.8f);
    harness.engine.process (mono, midi);
    EXPECT_EQ (meters.outputPeakDbR.load(), meters.outputPeakDbL.load());
    EXPECT_EQ (meters.minGainReductionDbR.load(), meters.minGainReductionDbL.load());
    EXPECT_LT (meters.minGainReductionDbL.load(), -1.0f);

    // A third channel comes back silent.
    auto three = kiro::test::makeNoise (3, 512, 0.5f);
    harness.engine.process (three, midi);
    // Channel 2 is cleared, while channel 1 passes through processed.
    EXPECT_EQ (three.getMagnitude (2, 0, 512), 0.0f);
    EXPECT_GT (three.getMagnitude (1, 0, 512), 0.0f);
}

TEST (CompressorEngine, AnUnpreparedEngineOutputsSilence)
{
    EngineHarness harness;
    auto buffer = kiro::test::makeNoise (2, 512, 0.5f);
    juce::MidiBuffer midi;
    harness.engine.process (buffer, midi);
    // Without `prepare` the engine zeroes its input rather than passing it through.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST (CompressorEngine, AutoGainDebugTextShowsGainsTargetsCompensationAndCountdown)
{
    EngineHarness harness;
    harness.prepare (fs);
    // Right after `prepare` at default settings, gains and targets are unity, there is no input
    // compensation and the fast-mode countdown is 0.
    EXPECT_EQ (harness.engine.getAutoGainDebugText(),
               "AG dbg\ngain L/R 1.000 / 1.000\ntarget L/R 1.000 / 1.000\ninput comp L/R 0.00 / 0.00 dB\nfast 0");
}
