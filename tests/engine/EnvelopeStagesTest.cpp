/*
 * Tests the smaller envelope pieces each on its own: the manual attack and release steps, the
 * release stage lengths, the sidechain high-pass and peak filters, and the level detector's RMS,
 * peak and follower blend. Most cases work out their expected numbers by hand in the table. The
 * last test rebuilds the detector sample by sample in float, while the release time glides, and
 * checks every output against it.
 */
#include "engine/EngineMath.h"
#include "engine/LevelDetector.h"
#include "engine/ManualEnvelope.h"
#include "engine/ReleaseStages.h"
#include "engine/SidechainFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kiro::engine;

TEST (ManualEnvelope, AttackSpeedsUpWithTheJumpButNeverPassesTheLevel)
{
    struct Case
    {
        const char* name;
        float envelope, level, attack, expected;
    };

    // Read as level + c·(envelope - level): at a jump of 0.5, c is the attack 0.9, giving 0.05; at
    // a jump of 0.0001, c is 1 - 0.1·0.10018, so the step covers about a tenth of the plain 0.1
    // share of the gap; jumps of 10 and 1 land on the level.
    const Case cases[] {
        { "small jump: a tenth of the attack", 0.5f, 0.5001f, 0.9f, 0.5001f + (1.0f - 0.1f * 0.10018f) * -0.0001f },
        { "jump of 0.5: the plain one-pole", 0.0f, 0.5f, 0.9f, 0.5f - 0.9f * 0.5f },
        { "jump of 10 at a slow attack lands on the level", 0.0f, 10.0f, 0.5f, 10.0f },
        { "jump of 1 at a fast attack lands on the level", 0.2f, 1.2f, 0.1f, 1.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto next = manualAttackStep (c.envelope, c.level, c.attack);
        EXPECT_NEAR (next, c.expected, 1.0e-6);
        EXPECT_LE (next, c.level);
        EXPECT_GE (next, c.envelope);
    }

    // Release is the plain one-pole: from 1 toward 0 with 0.99, it gives 0.99.
    EXPECT_FLOAT_EQ (manualReleaseStep (1.0f, 0.0f, 0.99f), 0.99f);
}

TEST (ManualEnvelope, ReleaseIsUpToFifteenPercentFasterNearTheThreshold)
{
    struct Case
    {
        float envelopeDb, releaseMs, expectedMs;
    };

    // With the threshold at -18 dB, a 100 ms release becomes 85 ms at the threshold and 92.5 ms 3
    // dB below it, but stays 100 ms at 6 dB above or far below; 10 ms is unchanged, and 3000 ms at
    // -30 dB gives 1500 ms.
    for (const auto c : { Case { -18.0f, 100.0f, 85.0f }, Case { -21.0f, 100.0f, 92.5f }, Case { -12.0f, 100.0f, 100.0f },
                          Case { -40.0f, 100.0f, 100.0f }, Case { -18.0f, 10.0f, 10.0f }, Case { -30.0f, 3000.0f, 1500.0f } })
    {
        SCOPED_TRACE (c.envelopeDb);
        const auto envelope = std::pow (10.0f, c.envelopeDb / 20.0f);
        EXPECT_NEAR (nearThresholdReleaseMs (envelope, -18.0f, c.releaseMs), c.expectedMs, 0.01f);
    }
}

TEST (ReleaseStages, StagesSplitTheReleaseTimeAndRunOneAfterTheOther)
{
    ReleaseStages stages;
    // 100 ms at 48 kHz is 4800 samples, so fractions of 0.3 and 0.2 give 1440 and 960 samples.
    stages.start (48000.0, 100.0f, 0.3f, 0.2f);
    EXPECT_EQ (stages.stage1Length, 1440);
    EXPECT_EQ (stages.stage2Length, 960);

    const auto advance = [&] (int samples) { for (int n = 0; n < samples; ++n) stages.advance(); };
    // Stage 1 lasts exactly stage1Length advances: after 1439 it is still stage 1, the 1440th
    // moves it to 2, 960 more reach 3, and stage 3 then holds.
    advance (1439);
    EXPECT_EQ (stages.stage, 1);
    advance (1);
    EXPECT_EQ (stages.stage, 2);
    advance (960);
    EXPECT_EQ (stages.stage, 3);
    advance (100000);
    EXPECT_EQ (stages.stage, 3);

    // Fractions are held to their ranges and their sum to 0.9; a stage lasts at least a sample.
    stages.start (48000.0, 1000.0f, 0.9f, 0.9f);
    EXPECT_EQ (stages.stage1Length, 23564); // 0.6 x 0.9/1.1 x 1000 ms
    // The second fraction is held to 0.5, so it becomes 0.5·0.9/1.1 of 48000 samples, 19636 after
    // rounding.
    EXPECT_EQ (stages.stage2Length, 19636);
    stages.start (48000.0, 0.001f, 0.3f, 0.2f);
    // Even a 0.001 ms release gives stage 1 a length of 48 samples.
    EXPECT_EQ (stages.stage1Length, 48);
}

TEST (SidechainFilters, HighPassWorksFrom20HzAndRedesignsOnlyOnRealMoves)
{
    SidechainFilters filters;
    filters.prepareHighPass (48000.0, 10.0f);
    // A 10 Hz request is designed at 20 Hz.
    EXPECT_EQ (filters.getHighPassDesignHz(), 20.0f);

    // A move from 20 to 20.05 Hz is too small to cause a redesign; a move to 120 Hz causes one.
    filters.updateHighPass (48000.0, 20.05f);
    EXPECT_EQ (filters.getHighPassDesignHz(), 20.0f);
    filters.updateHighPass (48000.0, 120.0f);
    EXPECT_EQ (filters.getHighPassDesignHz(), 120.0f);

    // reset designs at the raw frequency but keeps the remembered one.
    filters.snapHighPassTo (48000.0, 10.0f);
    EXPECT_EQ (filters.getHighPassDesignHz(), 120.0f);
}

TEST (SidechainFilters, PeakFiltersStayStableAtLowSampleRates)
{
    for (const auto sampleRate : { 8000.0, 11025.0, 22050.0 })
        for (int type = 0; type < 4; ++type)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, type " << type);
            SidechainFilters filters;
            // Each of the four peak-filter types, at rates down to 8 kHz, gets an impulse; the
            // response must stay below 4 and must have died below 1e-6 after 20000 samples.
            filters.designPeakFilters (sampleRate, type);
            filters.prepareHighPass (sampleRate, 250.0f);

            SidechainFilters::Pass pass (filters);
            const auto next = [&pass] (float x) { return pass.process (Stereo::all (x), 1.0f).left(); };

            auto peak = 0.0f;
            for (int n = 0; n < 20000; ++n)
                peak = std::max (peak, std::abs (next (n == 0 ? 1.0f : 0.0f)));
            EXPECT_LT (peak, 4.0f);
            EXPECT_LT (std::abs (next (0.0f)), 1.0e-6f);
        }
}

TEST (LevelDetector, SteadyLevelsAndTheBlend)
{
    LevelDetector detector;
    detector.prepare (48000.0);

    // DC of 0.5: RMS and peak agree. A square wave of +/-0.5 likewise.
    Stereo level, rms;
    {
        LevelDetector::Pass pass (detector);
        for (int n = 0; n < 48000; ++n)
            level = pass.process (Stereo::all ((n / 24) % 2 == 0 ? 0.5f : -0.5f), 0.5f, false, rms);
        pass.finish (true);
    }
    EXPECT_NEAR (level.left(), 0.5f, 1.0e-3);
    EXPECT_NEAR (rms.left(), 0.5f, 1.0e-3);

    // finish() wrote the states back: the next pass carries on from them.
    LevelDetector::Pass pass (detector);
    pass.process (Stereo::all (0.5f), 0.0f, false, rms);
    EXPECT_NEAR (rms.left(), 0.5f, 1.0e-3);

    // Levels are held to 10 whatever comes in.
    for (int n = 0; n < 100; ++n)
        level = pass.process (Stereo::of (0.0f, 1.0e6f), 1.0f, true, rms);
    EXPECT_EQ (level.right(), 10.0f);
}

TEST (LevelDetector, CoefficientsFollowEveryGlide)
{
    // Blocks of 32 samples while both glides move, against the detector
    // worked out one float at a time: follower 1..3 ms from the release
    // target, RMS 3..24 ms from the release, peak 2 ms, the fast follower on.
    constexpr double fs = 44100.0;
    // perSample(s) is the one-pole coefficient for s seconds; coefficient(ms) is the float form
    // used for the follower and RMS times.
    const auto perSample = [] (double seconds) { return (float) std::exp (-1.0 / (seconds * fs)); };
    const auto coefficient = [] (float timeMs) { return std::exp ((float) (-1000.0 / ((double) timeMs * fs))); };

    LevelDetector detector;
    detector.prepare (fs);
    float followerMs = 3.0f, rmsMs = 12.0f;
    float follower = 0.0f, rmsFirst = 0.0f, rmsSecond = 0.0f, peak = 0.0f;
    const auto peakCoefficient = perSample (0.002);
    constexpr float peakBlend = 0.3f;

    std::vector<float> sidechain (32), levels (32);
    int n = 0;

    for (const auto releaseMs : { 50.0f, 400.0f, 2.0f, 900.0f })
        for (int block = 0; block < 8; ++block)
        {
            detector.updateFollowerTime (fs, releaseMs);
            detector.updateRmsTime (fs, releaseMs);
            // One glide step per block: the follower time moves toward half the release, held to
            // 1..3 ms, through an 8 ms smoother, and the RMS time moves toward 0.12 of the
            // release, held to 3..24 ms, through a 12 ms smoother; a 50 ms release aims at 3 ms
            // and 6 ms.
            followerMs = onePole (followerMs, std::clamp (0.5f * releaseMs, 1.0f, 3.0f), perSample (0.008));
            rmsMs = onePole (rmsMs, std::clamp (0.12f * releaseMs, 3.0f, 24.0f), perSample (0.012));
            const auto followerCoefficient = coefficient (followerMs);
            const auto rmsCoefficient = coefficient (rmsMs);

            for (auto& x : sidechain)
                x = std::sin (0.01f * (float) n++);

            LevelDetector::Pass pass (detector);
            for (size_t i = 0; i < sidechain.size(); ++i)
            {
                Stereo rms;
                levels[i] = pass.process (Stereo::all (sidechain[i]), peakBlend, true, rms).left();
            }
            pass.finish (true);

            for (size_t i = 0; i < sidechain.size(); ++i)
            {
                SCOPED_TRACE (testing::Message() << "release " << releaseMs << " ms, block " << block << ", sample " << i);
                const auto x = sidechain[i];
                // Two cascaded one-pole stages on x²; the 1e-20 in the second stage keeps its
                // value above zero before the square root.
                rmsFirst = x * x * (1.0f - rmsCoefficient) + rmsFirst * rmsCoefficient;
                rmsSecond = rmsFirst * (1.0f - rmsCoefficient) + (rmsSecond * rmsCoefficient + 1.0e-20f);
                peak = std::abs (x) * (1.0f - peakCoefficient) + peak * peakCoefficient;
                // The follower moves toward |x| as a one-pole; the final level moves it toward the
                // clamped RMS-and-peak mix by peakBlend and clamps the result to 0..10.
                follower = std::abs (x) + (follower - std::abs (x)) * followerCoefficient;
                const auto blended = std::clamp (std::sqrt (rmsSecond) * (1.0f - peakBlend) + peak * peakBlend, 0.0f, 10.0f);
                ASSERT_NEAR (levels[i], std::clamp (follower + peakBlend * (blended - follower), 0.0f, 10.0f), 1.0e-6f);
            }
        }
}
