/*
 * Checks the Detail stage: the shape of its boost curve, how fast the boost may rise and fall, how
 * gain reduction eats into it, the threshold flag's hysteresis, the three channel linkings, and
 * that one long block gives bit-identical values to the same samples fed one at a time. DetailRun
 * keeps one prepared stage across its calls, so each run starts from the state the previous run
 * left. Its largest rise and fall are tracked on the left channel only and over every run since
 * construction.
 */
#include "engine/DetailStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0;
constexpr float thresholdDb = -18.0f;

// Turns a level in dB into a linear envelope: -38 dB gives about 0.0126.
float envelopeAt (float levelDb) { return std::pow (10.0f, levelDb / 20.0f); }

/** Runs the stage for a number of samples on steady levels, as one block. */
struct DetailRun
{
    DetailRun() { stage.prepare (fs, 100.0f); }

    // Every sample of the block gets the same level and reduction. The per-sample value written
    // for the left channel is then scanned for the largest step up and down.
    void run (int samples, float detail, float levelDbL, float levelDbR, ChannelLinking linking,
              float reductionDbL = 0.0f, float reductionDbR = 0.0f)
    {
        const float envelopes[2] { envelopeAt (levelDbL), envelopeAt (levelDbR) };
        // The levels go through envelopeLevelDb, so the stage sees them in the same form as the
        // engine's detector feeds it, not as the raw dB numbers passed in.
        std::vector<float> levelsL (samples, envelopeLevelDb (envelopes[0])), levelsR (samples, envelopeLevelDb (envelopes[1]));
        std::vector<float> reductionsL (samples, reductionDbL), reductionsR (samples, reductionDbR), valuesL (samples), valuesR (samples);
        const DetailStage::Run block { BlockRamp::steady (thresholdDb), { levelsL.data(), levelsR.data() },
                                       { reductionsL.data(), reductionsR.data() }, { valuesL.data(), valuesR.data() } };
        // Starting from the stage's value before the block means the first sample's step is
        // measured against where the previous run ended.
        auto before = stage.getValueDb (0);
        stage.process (block, samples, BlockRamp::steady (detail), linking);

        for (const auto value : valuesL)
        {
            largestRiseDb = std::max (largestRiseDb, value - before);
            largestFallDb = std::max (largestFallDb, before - value);
            before = value;
        }
    }

    DetailStage stage;
    // These are maxima over all runs, not per run, so a later check also covers the earlier
    // blocks.
    float largestRiseDb = 0.0f;
    float largestFallDb = 0.0f;
};
} // namespace

// The cases pin a curve with three pieces, for 9 dB over a 12 dB width. Up to 2 dB below it rises
// as 0.225·x² (1 → 0.225, 2 → 0.9). From 2 to 10 dB it rises linearly at 0.9 dB per dB (6 → 4.5,
// 10 → 8.1). After that it mirrors the start (10.8 is 1.2 from the top: 9 − 0.225·1.44 = 8.676).
// Above 12 dB it holds at 9, and at or above the threshold it stays at 0.
TEST (DetailStage, CurveIsASmoothSFromTheThresholdToTheFullAmount)
{
    struct Case
    {
        float belowDb, boostDb;
    };

    // Full detail: 9 dB over a width of 12 dB.
    const Case cases[] {
        { -3.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 0.225f }, { 2.0f, 0.9f }, { 6.0f, 4.5f },
        { 10.0f, 8.1f }, { 10.8f, 8.676f }, { 12.0f, 9.0f }, { 20.0f, 9.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.belowDb);
        EXPECT_NEAR (detailBoostDb (c.belowDb, 9.0f, 12.0f), c.boostDb, 1.0e-4f);
    }

    // No step where the pieces meet.
    for (const auto r : { 1.0f / 6.0f, 5.0f / 6.0f })
        EXPECT_NEAR (detailBoostDb (12.0f * r - 1.0e-4f, 9.0f, 12.0f), detailBoostDb (12.0f * r + 1.0e-4f, 9.0f, 12.0f), 1.0e-3f);
}

TEST (DetailStage, FullDetailTwentyDecibelsBelowRisesToNineDecibelsAtMostAt120DbPerSecond)
{
    DetailRun run;
    // Twenty dB below lies past the 12 dB width, so the target is the full 9 dB. After 0.07 s at
    // 120 dB/s at most 8.4 dB can have been reached.
    run.run ((int) (0.07 * fs), 10.0f, thresholdDb - 20.0f, thresholdDb - 20.0f, ChannelLinking::linked);
    EXPECT_LT (run.stage.getValueDb (0), 9.0f * 0.95f); // 120 dB/s needs 75 ms for 9 dB

    // This adds 0.43 s, 0.5 s in all: well past the 75 ms rise, so the value must sit at the
    // target.
    run.run ((int) (0.43 * fs), 10.0f, thresholdDb - 20.0f, thresholdDb - 20.0f, ChannelLinking::linked);
    EXPECT_NEAR (run.stage.getValueDb (0), 9.0f, 0.01f);
    EXPECT_NEAR (run.stage.getGain (0), std::pow (10.0f, 9.0f / 20.0f), 1.0e-3f);
    EXPECT_EQ (run.stage.getGain (1), run.stage.getGain (0));
    // 120 dB/s at 48 kHz is 0.0025 dB per sample. The 0.01 % margin absorbs float rounding only.
    EXPECT_LE (run.largestRiseDb, (float) (120.0 / fs) * 1.0001f);
}

TEST (DetailStage, GainReductionEatsIntoTheBoostAndFallsAreRateLimited)
{
    DetailRun run;
    // Dual mono keeps the channels apart, so only L's -4 dB reduction counts: 9 − 0.85·4 = 5.6 dB
    // on L, and R keeps 9 dB.
    run.run ((int) fs, 10.0f, thresholdDb - 20.0f, thresholdDb - 20.0f, ChannelLinking::dualMono, -4.0f, 0.0f);
    EXPECT_NEAR (run.stage.getValueDb (0), 9.0f - 0.85f * 4.0f, 0.01f);
    EXPECT_NEAR (run.stage.getValueDb (1), 9.0f, 0.01f);

    // Above the threshold the flag drops and the boost is released at up to 600 dB/s.
    run.run ((int) (0.3 * fs), 10.0f, thresholdDb + 1.0f, thresholdDb - 20.0f, ChannelLinking::dualMono);
    EXPECT_FALSE (run.stage.getFlag (0));
    // At 600 dB/s the 5.6 dB boost is gone within about 9.3 ms, far inside the 0.3 s run.
    EXPECT_NEAR (run.stage.getValueDb (0), 0.0f, 1.0e-3f);
    // 600 dB/s at 48 kHz is 0.0125 dB per sample.
    EXPECT_LE (run.largestFallDb, (float) (600.0 / fs) * 1.0001f);

    // Detail turned down: both channels settle back to unity.
    run.run ((int) (0.2 * fs), 0.0f, thresholdDb - 20.0f, thresholdDb - 20.0f, ChannelLinking::dualMono);
    EXPECT_NEAR (run.stage.getValueDb (1), 0.0f, 1.0e-3f);
    EXPECT_NEAR (run.stage.getGain (1), 1.0f, 1.0e-4f);
}

TEST (DetailStage, LevelHoveringWithinAQuarterDecibelOfTheThresholdKeepsTheFlag)
{
    for (const auto startBelow : { true, false })
    {
        SCOPED_TRACE (startBelow ? "from below" : "from above");
        DetailRun run;
        // The first 100 samples set the flag plainly: 1 dB below sets it, 1 dB above clears it.
        // Under mono, R's level at the threshold plays no part.
        run.run (100, 10.0f, thresholdDb + (startBelow ? -1.0f : 1.0f), thresholdDb, ChannelLinking::mono);
        EXPECT_EQ (run.stage.getFlag (0), startBelow);

        // Every offset stays inside ±0.25 dB of the threshold, so none of them may flip the flag
        // in either direction.
        for (const auto offsetDb : { 0.2f, -0.2f, 0.24f, -0.24f, 0.0f })
        {
            run.run (10, 10.0f, thresholdDb + offsetDb, thresholdDb, ChannelLinking::mono);
            EXPECT_EQ (run.stage.getFlag (0), startBelow) << offsetDb;
        }
    }
}

TEST (DetailStage, ChannelsFollowTheLinking)
{
    struct Case
    {
        const char* name;
        ChannelLinking linking;
        float expectedL, expectedR;
    };

    // L is 20 dB below the threshold, R only 2 dB.
    const auto quietBoost = 9.0f;
    // By the curve above, 2 dB below gives 0.9 dB.
    const auto loudBoost = detailBoostDb (2.0f, 9.0f, 12.0f);
    const Case cases[] {
        { "linked: the louder channel decides", ChannelLinking::linked, loudBoost, loudBoost },
        { "dual mono: each its own", ChannelLinking::dualMono, quietBoost, loudBoost },
        { "mono: R copies L", ChannelLinking::mono, quietBoost, quietBoost },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DetailRun run;
        // One second gives both channels time to settle on their targets.
        run.run ((int) fs, 10.0f, thresholdDb - 20.0f, thresholdDb - 2.0f, c.linking);
        EXPECT_NEAR (run.stage.getValueDb (0), c.expectedL, 0.01f);
        EXPECT_NEAR (run.stage.getValueDb (1), c.expectedR, 0.01f);
    }

    // Switching to linked takes the larger state in both channels, to dual mono copies L.
    DetailRun run;
    run.run ((int) fs, 10.0f, thresholdDb - 20.0f, thresholdDb - 2.0f, ChannelLinking::dualMono);
    // Here L's 9 dB is larger than R's 0.9 dB, so taking the larger value and copying L both give
    // 9 dB on R. The checks pin only that result and equal gains.
    run.stage.carryOverLinking (false);
    EXPECT_NEAR (run.stage.getValueDb (1), quietBoost, 0.01f);
    EXPECT_EQ (run.stage.getGain (0), run.stage.getGain (1));
}

TEST (DetailStage, ABlockStepsAsItsSamplesOneAtATimeWithTheDetailMovingOrHeld)
{
    // Levels crossing the threshold both ways, reductions eating in; each channel its own.
    constexpr int samples = 2400;
    std::vector<float> levelsL (samples), levelsR (samples), reductionsL (samples), reductionsR (samples), ramp (samples);

    for (int n = 0; n < samples; ++n)
    {
        // L swings between -70 and -10 dB and R between -50 and -10 dB, so both cross the -18 dB
        // threshold in both directions.
        levelsL[n] = -40.0f + 30.0f * std::sin (0.004f * (float) n);
        levelsR[n] = -30.0f + 20.0f * std::cos (0.003f * (float) n);
        // The reduction is minus the excess over the threshold: a level of -12 dB gives -6 dB.
        reductionsL[n] = -std::max (0.0f, levelsL[n] - thresholdDb);
        reductionsR[n] = -std::max (0.0f, levelsR[n] - thresholdDb);
        // The ramp climbs 0.01 per sample, reaches 10 at sample 1000 and then holds for the last
        // 1400 samples.
        ramp[n] = std::min (10.0f, 0.01f * (float) n); // moves, then holds
    }

    for (const auto linking : { ChannelLinking::mono, ChannelLinking::dualMono, ChannelLinking::linked })
    {
        for (const auto detail : { 0.0f, 4.0f, 10.0f, -1.0f })
        {
            SCOPED_TRACE (testing::Message() << (int) linking << " detail " << detail);
            // A detail of -1 marks the moving case: the ramp is used in place of a steady value.
            const auto detailValues = detail < 0.0f ? BlockRamp { ramp.data(), 0.0f } : BlockRamp::steady (detail);
            std::vector<float> blockL (samples), blockR (samples), eachL (samples), eachR (samples);
            const DetailStage::Run block { BlockRamp::steady (thresholdDb), { levelsL.data(), levelsR.data() },
                                           { reductionsL.data(), reductionsR.data() }, { blockL.data(), blockR.data() } };
            DetailStage whole, each;
            whole.prepare (fs, 100.0f);
            each.prepare (fs, 100.0f);
            whole.process (block, samples, detailValues, linking);

            for (int n = 0; n < samples; ++n)
            {
                const DetailStage::Run one { BlockRamp::steady (thresholdDb), { &levelsL[n], &levelsR[n] },
                                             { &reductionsL[n], &reductionsR[n] }, { &eachL[n], &eachR[n] } };
                // Each sample's detail value is fed in as a steady one-sample block, so any
                // per-block shortcut in process shows up as a difference.
                each.process (one, 1, BlockRamp::steady (detailValues[n]), linking);
                // Exact equality: the block path must match the stepped one bit for bit, not
                // merely within a tolerance.
                ASSERT_EQ (blockL[n], eachL[n]) << n;
                ASSERT_EQ (blockR[n], eachR[n]) << n;
            }

            EXPECT_EQ (whole.getFlag (0), each.getFlag (0));
            EXPECT_EQ (whole.getFlag (1), each.getFlag (1));
            EXPECT_EQ (whole.getGain (0), each.getGain (0));
            EXPECT_EQ (whole.getGain (1), each.getGain (1));
            // Under mono R copies L, so the final R gain must come from L's last value.
            EXPECT_EQ (whole.getGain (1), gainOfDb (linking == ChannelLinking::mono ? blockL.back() : blockR.back()));
        }
    }
}
