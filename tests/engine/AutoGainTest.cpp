/*
 * Tests the auto-gain rule functions and the AutoGain processor. The rules are the make-up curve
 * with its toe and caps, the character factor, input compensation, and the settings fingerprint.
 * Each processed block follows one order: updateBlock with the on flag and block values, then
 * process over the samples, then endBlock with the sample count; getState exposes gains, targets,
 * compensation and the fast-glide countdown. The tests cover the countdown lengths, glides that
 * land exactly, the total-gain limits, linked against per-channel compensation, and targets
 * recomputed from scratch each block. The last test checks debug values published from the state.
 */
#include "engine/AutoGain.h"
#include "engine/AutoGainRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kiro::engine;

namespace
{
/** The make-up the auto-gain aims for at a threshold and a character factor. */
float makeUpDb (float thresholdDb, float factor) { return makeUpOfCurveDb (makeUpCurveDb (0.0f, thresholdDb, factor)); }
} // namespace

TEST (AutoGainRules, MakeUpGrowsWithTheThresholdsDistanceBelowFullScale)
{
    struct Case
    {
        const char* name;
        float thresholdDb, factor, expectedDb;
    };

    // The raw curve is 12 × (distance / 48)^1.2 × factor, with the distance held at 48 dB. At -18
    // dB: 12 × 0.375^1.2 = 3.698; at -60 dB with factor 1.25: 12 × 1 × 1.25 = 15.
    const Case cases[] {
        { "threshold at full scale: none", 0.0f, 1.0f, 0.0f },
        { "-18 dB: 12 x 0.375^1.2", -18.0f, 1.0f, 3.6984f },
        { "-40 dB: 12 x (40/48)^1.2", -40.0f, 1.0f, 9.6419f },
        { "-40 dB with the largest factor", -40.0f, 1.25f, 12.0524f },
        { "-60 dB: the curve stops at 48 dB of distance", -60.0f, 1.25f, 15.0f },
        { "a threshold above full scale gives nothing", 6.0f, 1.0f, 0.0f },
        // 12 (1/48)^1.2 = 0.1153 dB, through the toe: x 4/3 x 0.1153
        { "-1 dB: small values fade in through the toe", -1.0f, 1.0f, 0.017714f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (makeUpDb (c.thresholdDb, c.factor), c.expectedDb, 1.0e-3);
    }

    // The curve itself is held to 24 dB; the make-up to 18 dB.
    EXPECT_NEAR (makeUpCurveDb (30.0f, -60.0f, 2.5f), 24.0f, 1.0e-6);
    // The curve gives 12 × 2 = 24 dB here, and the make-up stops at 18.
    EXPECT_NEAR (makeUpDb (-60.0f, 2.0f), 18.0f, 1.0e-6);
}

TEST (AutoGainRules, TheToeScalesValuesBelowThreeQuartersOfADecibel)
{
    // Find the distance whose raw curve value is 0.5 dB: 48 (0.5/12)^(1/1.2).
    const auto distanceDb = 48.0f * std::pow (0.5f / 12.0f, 1.0f / 1.2f);
    // The toe multiplies a raw value v below 0.75 dB by v / 0.75, so 0.5 becomes 0.5 × 0.5 / 0.75
    // = 1/3.
    EXPECT_NEAR (makeUpCurveDb (0.0f, -distanceDb, 1.0f), 0.5f * 2.0f / 3.0f, 1.0e-4);

    // At and above 0.75 dB the toe is gone.
    const auto at075 = 48.0f * std::pow (0.75f / 12.0f, 1.0f / 1.2f);
    // Stepping 0.01 dB past the 0.75 point leaves the curve barely above 0.75; the tolerance
    // covers that slope.
    EXPECT_NEAR (makeUpCurveDb (0.0f, -at075 - 0.01f, 1.0f), 0.75f, 2.0e-3);
}

TEST (AutoGainRules, CharacterFactorStaysWithinItsRange)
{
    AutoGainSettings neutral; // type 0, hard, peak, 100 ms, -18 dB, manual
    // The neutral factor is a product of five terms. The release term at 100 ms is 0.94 + 0.14 ×
    // 90/1490 ≈ 0.9485, the threshold term is 0.998, and the product is about 0.945.
    const auto expected = 1.02f * 0.95f * 1.03f * (0.94f + 0.14f * 90.0f / 1490.0f) * (1.02f - 0.04f * 22.0f / 40.0f);
    EXPECT_NEAR (characterFactor (neutral), expected, 1.0e-5);

    AutoGainSettings soft = neutral;
    soft.shape.hardBlend = 0.0f;
    soft.shape.peakBlend = 0.0f;
    soft.shape.compressorType = 3;
    soft.shape.releaseMs = 10.0f;
    soft.thresholdDb = 0.0f;
    // 0.92 × 0.88 × 0.95 × 0.94 × 0.98 ≈ 0.709.
    EXPECT_NEAR (characterFactor (soft), 0.92f * 0.88f * 0.95f * 0.94f * 0.98f, 1.0e-6); // the lowest it gets

    AutoGainSettings loaded = neutral;
    loaded.automaticRelease = true;
    loaded.shape.releaseMs = 5000.0f;
    loaded.thresholdDb = -60.0f;
    loaded.shape.depthDb = -30.0f;
    loaded.shape.clarityDb = 12.0f;
    loaded.shape.tiltDb = -12.0f;
    loaded.shape.detail = 10.0f;
    // Every setting pushed up together reaches 1.25, the largest factor used in the curve cases.
    EXPECT_NEAR (characterFactor (loaded), 1.25f, 1.0e-6);
}

TEST (AutoGainRules, InputCompensation)
{
    struct Case
    {
        const char* name;
        float averageReductionDb, inputGainDb, curveDb, expectedDb;
    };

    // A negative input gain is always returned in full. A boost is taken back in full while the
    // average reduction stays within the curve value, and 35 % of it at 10 dB or more above, as
    // for 13.7 against 3.7. The result carries the opposite sign of the input gain.
    const Case cases[] {
        { "a cut is given back in full", 0.0f, -6.0f, 3.7f, 6.0f },
        { "a cut is given back whatever the reduction", 20.0f, -6.0f, 3.7f, 6.0f },
        { "a boost with little compression is taken back in full", 1.0f, 10.0f, 3.7f, -10.0f },
        { "a boost with the reduction 10 dB above the make-up: 35 %", 13.7f, 10.0f, 3.7f, -3.5f },
        { "a boost with the reduction 4 dB above the make-up", 7.7f, 10.0f, 3.7f, -6.0f },
        { "no input gain, nothing", 30.0f, 0.0f, 3.7f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (inputCompensationDb (c.averageReductionDb, c.inputGainDb, c.curveDb), c.expectedDb, 1.0e-4);
    }
}

TEST (AutoGainRules, FingerprintIgnoresWobblesWithinItsGrid)
{
    AutoGainSettings settings;
    settings.thresholdDb = -18.02f;
    // The fingerprint is compared as a number: equal within the grid, and here a 1 dB threshold
    // move shifts it by exactly 1.7.
    const auto before = settingsFingerprint (settings);

    settings.thresholdDb = -17.98f;
    EXPECT_NEAR (settingsFingerprint (settings), before, 1.0e-9);

    settings.thresholdDb = -17.0f;
    EXPECT_NEAR (settingsFingerprint (settings) - before, 1.7, 1.0e-6);

    // Every switch and the type move it.
    for (const auto change : { +[] (AutoGainSettings& s) { s.peakDetector = false; },
                               +[] (AutoGainSettings& s) { s.kneeHard = true; },
                               +[] (AutoGainSettings& s) { s.automaticRelease = true; },
                               +[] (AutoGainSettings& s) { s.dualMono = true; },
                               +[] (AutoGainSettings& s) { s.shape.compressorType = 2; },
                               +[] (AutoGainSettings& s) { s.sidechainHpf = 40.0f; },
                               +[] (AutoGainSettings& s) { s.shape.releaseMs = 101.0f; } })
    {
        // Each lambda changes one field of the default settings. The unary + turns the captureless
        // lambdas into plain function pointers, so the braced list has a single element type.
        auto moved = AutoGainSettings {};
        change (moved);
        EXPECT_GT (std::abs (settingsFingerprint (moved) - settingsFingerprint (AutoGainSettings {})), 1.0e-6);
    }
}

namespace
{
constexpr double fs = 48000.0;

// 480 samples at 48 kHz is 10 ms per block.
constexpr int blockLength = 480;

// Apart from threshold and input gain, the block values keep their defaults.
AutoGain::BlockValues blockValues (float thresholdDb, float inputGainDb = 0.0f)
{
    AutoGain::BlockValues values;
    values.settings.thresholdDb = thresholdDb;
    values.settings.inputGainDb = inputGainDb;
    values.numSamples = blockLength;
    return values;
}

/** Runs blocks of 480 samples of a constant 0.1 and returns the last sample. */
float runBlocks (AutoGain& autoGain, bool on, const AutoGain::BlockValues& values, int blocks)
{
    float buffer[blockLength];
    for (int block = 0; block < blocks; ++block)
    {
        std::fill (std::begin (buffer), std::end (buffer), 0.1f);
        autoGain.updateBlock (on, values);
        autoGain.process (buffer, nullptr, blockLength);
        autoGain.endBlock (blockLength);
    }
    // With a constant 0.1 input, the last sample is 0.1 times the gain at the end of the last
    // block.
    return buffer[blockLength - 1];
}
} // namespace

TEST (AutoGain, TogglingAndMovingSettingsStartTheFastGlide)
{
    AutoGain autoGain;
    autoGain.prepare (fs, false);

    // The first block has no fingerprint to compare with: 25 ms of fast glide.
    runBlocks (autoGain, false, blockValues (-18.0f), 1);
    // 25 ms at 48 kHz is 1200 samples: updateBlock sets the countdown and endBlock takes off the
    // 480 just processed. Three more blocks take it from 720 to 0.
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 1200 - 480);
    runBlocks (autoGain, false, blockValues (-18.0f), 3);
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 0);

    // A move within the grid keeps the slow glide; a 1 dB move does not.
    runBlocks (autoGain, false, blockValues (-17.98f), 1);
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 0);
    // Checked right after updateBlock, before endBlock has counted anything off, so the full 1200
    // shows.
    autoGain.updateBlock (false, blockValues (-17.0f));
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 1200);

    // Toggling: 35 ms, also when the fingerprint moves with it.
    autoGain.updateBlock (true, blockValues (-17.0f));
    // 35 ms is 1680 samples; a toggle takes that length even though the threshold moved in the
    // same block.
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 1680);
}

TEST (AutoGain, GlidesToTheMakeUpAndBackAndThenLeavesTheSignalAlone)
{
    AutoGain autoGain;
    autoGain.prepare (fs, false);
    // Make-up at -18 dB is about 3.5 dB with the neutral factor (3.698 × 0.945).
    const auto values = blockValues (-18.0f, 3.0f); // no +0.5 dB lift away from 0 dB input gain

    // Make-up of -18 dB with the neutral factor; input gain +3 dB is taken back in full.
    const auto factor = characterFactor (values.settings);
    const auto makeUpGain = std::pow (10.0f, makeUpDb (-18.0f, factor) / 20.0f);
    // The settled output is the input scaled by the make-up gain, with the +3 dB input gain fully
    // taken back.
    const auto expected = 0.1f * makeUpGain * std::pow (10.0f, -3.0f / 20.0f);

    runBlocks (autoGain, true, values, 10);
    // After 100 ms the gain is still below 99 % of the target.
    EXPECT_LT (autoGain.getState().gainL, 0.99f * makeUpGain); // 100 ms: still gliding
    EXPECT_GT (autoGain.getState().compensationDbL, -0.99f * 3.0f);
    EXPECT_NEAR (runBlocks (autoGain, true, values, 300), expected, 1.0e-5f);
    EXPECT_FLOAT_EQ (autoGain.getState().targetL, makeUpGain);
    EXPECT_FLOAT_EQ (autoGain.getState().compensationTargetDbL, -3.0f);

    runBlocks (autoGain, false, values, 10);
    EXPECT_GT (autoGain.getState().gainL, 1.01f); // gliding back
    // The glide lands on 1 (it does not stall a float step short of it) and stops.
    runBlocks (autoGain, false, values, 600);
    EXPECT_EQ (autoGain.getState().gainL, 1.0f);
    // Once the gain is 1 the output equals the input bit for bit.
    EXPECT_EQ (runBlocks (autoGain, false, values, 1), 0.1f);

    // Switched on again, it takes up the make-up again.
    EXPECT_GT (runBlocks (autoGain, true, values, 10), 0.1f * 1.01f);
    EXPECT_NEAR (runBlocks (autoGain, true, values, 300), expected, 1.0e-5f);
}

TEST (AutoGain, ZeroInputGainAddsHalfADecibel)
{
    AutoGain autoGain;
    autoGain.prepare (fs, true);
    const auto values = blockValues (0.0f); // no make-up at 0 dB threshold
    // With a 0 dB threshold there is no make-up, so only the half decibel remains: 0.1 ×
    // 10^(0.5/20) ≈ 0.1059.
    EXPECT_NEAR (runBlocks (autoGain, true, values, 300), 0.1f * std::pow (10.0f, 0.5f / 20.0f), 1.0e-6f);
}

TEST (AutoGain, TheTotalGainStaysWithinMinus18AndPlus24Decibels)
{
    struct Case
    {
        const char* name;
        float thresholdDb, inputGainDb, averageReductionDb;
    };

    const Case cases[] {
        { "deep threshold, input cut far down", -60.0f, -100.0f, 0.0f },
        { "threshold at full scale, input boosted far up", 0.0f, 60.0f, 0.0f },
        { "input boosted far up with deep reduction", -60.0f, 60.0f, 200.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AutoGain autoGain;
        autoGain.prepare (fs, true);
        auto values = blockValues (c.thresholdDb, c.inputGainDb);
        // Reduction sums cover every sample of the block, so an average in dB is multiplied by
        // 480.
        values.reductionSumDbMax = c.averageReductionDb * blockLength;
        values.settings.shape.releaseMs = 5000.0f;
        // A 5000 ms release and detail 10 are among the settings that raise the character factor,
        // pushing the make-up up.
        values.settings.shape.detail = 10.0f;

        float buffer[480];
        for (int block = 0; block < 400; ++block)
        {
            // With an input of all ones, each output sample is the total gain applied to it,
            // checked against the limits for every sample of 400 blocks.
            std::fill (std::begin (buffer), std::end (buffer), 1.0f);
            autoGain.updateBlock (true, values);
            autoGain.process (buffer, nullptr, 480);
            autoGain.endBlock (480);

            for (const auto gain : buffer)
            {
                ASSERT_GE (gain, AutoGain::lowestTotalGain);
                ASSERT_LE (gain, AutoGain::highestTotalGain);
            }
        }
    }
}

TEST (AutoGain, LinkedChannelsShareOneGainAndDualMonoCompensatesEachChannel)
{
    auto values = blockValues (-18.0f, 10.0f);
    // 20 dB of reduction is far more than 10 dB above the roughly 3.5 dB make-up, so only 35 % of
    // the +10 dB is taken back.
    values.reductionSumDbL = 20.0f * blockLength; // far above the make-up: 35 % taken back
    values.reductionSumDbR = 0.0f;                // within it: all taken back
    values.reductionSumDbMax = 20.0f * blockLength;

    for (const auto perChannel : { false, true })
    {
        SCOPED_TRACE (perChannel ? "dual mono" : "linked");
        values.perChannel = perChannel;
        AutoGain autoGain;
        autoGain.prepare (fs, true);

        float left[480], right[480];
        for (int block = 0; block < 300; ++block)
        {
            std::fill (std::begin (left), std::end (left), 1.0f);
            std::fill (std::begin (right), std::end (right), 1.0f);
            autoGain.updateBlock (true, values);
            autoGain.process (left, right, 480);
            autoGain.endBlock (480);
        }

        const auto& state = autoGain.getState();
        EXPECT_NEAR (state.compensationDbL, -3.5f, 1.0e-3);
        // Linked, both channels follow the maximum reduction and get -3.5 dB. Per channel, the
        // right has no reduction and gets -10 dB, leaving the left 6.5 dB louder.
        EXPECT_NEAR (state.compensationDbR, perChannel ? -10.0f : -3.5f, 1.0e-3);
        EXPECT_NEAR (20.0f * std::log10 (left[479] / right[479]), perChannel ? 6.5f : 0.0f, 1.0e-3);
    }
}

TEST (AutoGain, SettingsThatHoldStillLeaveTheCompensationToEachBlocksReductions)
{
    struct Step
    {
        const char* name;
        bool perChannel;
        float averageReductionDbL, averageReductionDbR, averageReductionDbMax;
        float expectedDbL, expectedDbR;
    };

    // A +10 dB boost: all of it taken back within the make-up, 35 % far above it.
    const Step steps[] {
        { "linked, no reduction", false, 0.0f, 0.0f, 0.0f, -10.0f, -10.0f },
        { "linked, deep reduction", false, 0.0f, 0.0f, 40.0f, -3.5f, -3.5f },
        { "per channel", true, 0.0f, 40.0f, 40.0f, -10.0f, -3.5f },
        { "linked again", false, 0.0f, 40.0f, 0.0f, -10.0f, -10.0f },
    };

    AutoGain autoGain;
    autoGain.prepare (fs, true);
    auto values = blockValues (-18.0f, 10.0f);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        values.perChannel = step.perChannel;
        values.reductionSumDbL = step.averageReductionDbL * blockLength;
        values.reductionSumDbR = step.averageReductionDbR * blockLength;
        values.reductionSumDbMax = step.averageReductionDbMax * blockLength;
        // Two blocks are enough because the compensation targets are checked, not the glided
        // values.
        runBlocks (autoGain, true, values, 2);
        EXPECT_NEAR (autoGain.getState().compensationTargetDbL, step.expectedDbL, 1.0e-4);
        // In the last step the right sum is still 40, but linked compensation reads only the
        // maximum sum, which is 0, so both channels get -10 dB.
        EXPECT_NEAR (autoGain.getState().compensationTargetDbR, step.expectedDbR, 1.0e-4);
    }

    // A reset forgets the settings: the same ones are weighed anew.
    autoGain.reset (true);
    autoGain.updateBlock (true, values);
    // After the reset the same settings count as new again: a full 1200-sample countdown and a
    // make-up target above 1.
    EXPECT_EQ (autoGain.getState().fastCountdownSamples, 1200);
    EXPECT_GT (autoGain.getState().targetL, 1.0f);
}

TEST (AutoGain, TargetsFollowTheCharacterFromBlockToBlockAndAcrossAReset)
{
    // Each block's target must be what a fresh auto-gain makes of the same
    // character, whatever the blocks before it held.
    const auto targetAfter = [] (AutoGain& autoGain, const AutoGain::BlockValues& values)
    {
        autoGain.updateBlock (true, values);
        return autoGain.getState().targetL;
    };
    const auto freshTarget = [&] (const AutoGain::BlockValues& values)
    {
        AutoGain fresh;
        fresh.prepare (fs, true);
        return targetAfter (fresh, values);
    };

    AutoGain autoGain;
    autoGain.prepare (fs, true);
    auto soft = blockValues (-30.0f);
    soft.settings.shape.hardBlend = 0.0f;

    for (const auto& values : { blockValues (-18.0f), blockValues (-18.0f), blockValues (-30.0f), soft, blockValues (-18.0f) })
        EXPECT_EQ (targetAfter (autoGain, values), freshTarget (values));

    // The two thresholds must give different targets, otherwise the comparisons above would pass
    // even if the threshold were ignored.
    EXPECT_NE (freshTarget (blockValues (-18.0f)), freshTarget (blockValues (-30.0f)));

    autoGain.reset (true);
    // After a reset the target is again what a fresh processor computes.
    EXPECT_EQ (targetAfter (autoGain, blockValues (-30.0f)), freshTarget (blockValues (-30.0f)));
}

TEST (AutoGain, ThePublishedDebugValuesFollowTheStateThroughGlidesSettlingAndResets)
{
    AutoGain autoGain;
    AutoGainDebugValues published;
    autoGain.prepare (fs, false);
    published.publish (autoGain.getState());

    // Every published field must equal the state field exactly after each publish.
    const auto expectPublished = [&]
    {
        const auto& state = autoGain.getState();
        EXPECT_EQ (published.gainL.load(), state.gainL);
        EXPECT_EQ (published.gainR.load(), state.gainR);
        EXPECT_EQ (published.targetL.load(), state.targetL);
        EXPECT_EQ (published.targetR.load(), state.targetR);
        EXPECT_EQ (published.compensationDbL.load(), state.compensationDbL);
        EXPECT_EQ (published.compensationDbR.load(), state.compensationDbR);
        EXPECT_EQ (published.fastCountdownSamples.load(), state.fastCountdownSamples);
    };

    // On, then off until settled, a setting moved while off (the fast mode
    // counts down while nothing else moves), then on again with a boost,
    // across a reset.
    const struct
    {
        bool on;
        float thresholdDb, inputGainDb;
        int blocks;
    } phases[] { { true, -18.0f, 0.0f, 200 }, { false, -18.0f, 0.0f, 400 }, { false, -24.0f, 0.0f, 5 }, { true, -24.0f, 6.0f, 30 } };

    for (const auto resetFirst : { false, true })
    {
        if (resetFirst)
        {
            // The second pass runs the same phases again after a reset, with the reset state
            // published and checked first.
            autoGain.reset (true);
            published.publish (autoGain.getState());
            expectPublished();
        }

        for (const auto& phase : phases)
        {
            for (int block = 0; block < phase.blocks; ++block)
            {
                runBlocks (autoGain, phase.on, blockValues (phase.thresholdDb, phase.inputGainDb), 1);
                published.publish (autoGain.getState());
                expectPublished();
            }
        }
    }
}
