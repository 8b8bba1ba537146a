/*
 * Tests AnalogDrift, which each block fills DriftValues with multipliers near 1 and two small
 * decibel offsets. These come from modulators that glide toward randomly drawn targets held for a
 * few blocks. The tests check that drive 0 is exactly neutral and that full drive stays in bounds
 * in both linkings. They also check that lowering the drive neutralises values at the next block.
 * Two tests replay a 48-bit linear congruential generator by hand, including draw order, holds and
 * a one-pole glide, and expect bit-exact agreement. The last test checks that toDecibelOffset is
 * clamped to ±0.02 dB.
 */
#include "engine/AnalogDrift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Returns the largest |m - 1| over all ten multipliers; the result is 0 only if every one is
// exactly 1. The two decibel offsets are centred on 0, not 1, so the tests check them on their
// own.
float maxDeviation (const DriftValues& values)
{
    const float multipliers[] { values.inputDriftL, values.inputDriftR, values.driveDriftL, values.driveDriftR,
                                values.sidechainDriftL, values.sidechainDriftR, values.transformerDriftL,
                                values.transformerDriftR, values.outputDrift, values.releaseDrift };
    auto deviation = 0.0f;
    for (const auto m : multipliers)
        deviation = std::max (deviation, std::abs (m - 1.0f));
    return deviation;
}
} // namespace

TEST (AnalogDrift, DriveZeroIsExactlyNeutralFromTheFirstBlock)
{
    for (const auto dualMono : { false, true })
    {
        AnalogDrift drift;
        drift.prepare (48000.0, 256);

        for (int block = 0; block < 500; ++block)
        {
            DriftValues values;
            // The 7 would give a deviation of 6 if nextBlock left outputDrift unwritten.
            values.outputDrift = 7.0f;
            drift.nextBlock (values, dualMono, 0.0f);
            // Exact equality, not a tolerance: neutral must mean exactly 1.
            ASSERT_EQ (maxDeviation (values), 0.0f);
            ASSERT_EQ (values.spareOffsetDb, 0.0f);
            ASSERT_EQ (values.thresholdOffsetDb, 0.0f);
        }
    }
}

TEST (AnalogDrift, ValuesStayWithinTheirBoundsAtFullDrive)
{
    struct Case
    {
        bool dualMono;
        float depth;
    };

    // Dual mono runs at ten times the stereo base depth.
    for (const auto c : { Case { false, 0.0003f }, Case { true, 0.003f } })
    {
        SCOPED_TRACE (c.dualMono ? "dual mono" : "stereo");
        AnalogDrift drift;
        drift.prepare (44100.0, 64);
        auto channelsDiffered = false;
        // About one float step at 1 (2^-23), the rounding a value near 1 can carry.
        const auto ulpOfOne = 1.2e-7f;

        for (int block = 0; block < 5000; ++block)
        {
            DriftValues values;
            drift.nextBlock (values, c.dualMono, 1.0f);

            for (int m = 0; m < 6; ++m)
            {
                // Per-modulator depth scales: 0 to 2 at 1, 3 at 0.8, 4 at 0.6, 5 at 0.5. So stereo
                // modulator 5 has depth 0.0003 × 0.5 = 0.00015.
                const auto depth = c.depth * (m < 3 ? 1.0f : (m == 3 ? 0.8f : (m == 4 ? 0.6f : 0.5f)));
                // Values next to 1 carry a rounding of up to an ulp of 1.
                ASSERT_LE (std::abs (drift.getModulator (m).target - 1.0f), depth + ulpOfOne);
                // The glided value may stray up to five depths from 1, the same bound the
                // reference model clamps to.
                ASSERT_LE (std::abs (drift.getModulator (m).value - 1.0f), 5.0f * depth + ulpOfOne);
            }

            ASSERT_LE (std::abs (values.inputDriftL - 1.0f), 5.0f * c.depth + ulpOfOne);
            ASSERT_LE (std::abs (values.thresholdOffsetDb), 0.02f);
            ASSERT_LE (std::abs (values.spareOffsetDb), 0.02f);
            // Release drift is a 0.3 power of modulator 5, whose depth is 0.5 d clamped at 5×, so
            // 2.5 d. In stereo the lower bound is (1 - 0.00075)^0.3 ≈ 0.999775, with a small
            // factor added for rounding.
            ASSERT_GE (values.releaseDrift, std::pow (1.0f - 2.5f * c.depth, 0.3f) * 0.99999f);
            ASSERT_LE (values.releaseDrift, std::pow (1.0f + 2.5f * c.depth, 0.3f) * 1.00001f);
            // The input value is reused bit for bit for the sidechain on the left and the
            // transformer on the right.
            ASSERT_EQ (values.inputDriftL, values.sidechainDriftL);
            ASSERT_EQ (values.inputDriftR, values.transformerDriftR);
            // In stereo one modulator feeds both channels, so the channels only ever differ in
            // dual mono.
            channelsDiffered = channelsDiffered || values.inputDriftL != values.inputDriftR;
        }

        EXPECT_EQ (channelsDiffered, c.dualMono);
    }
}

TEST (AnalogDrift, TurningDriveDownPullsEveryValueToOneAtTheNextBlock)
{
    AnalogDrift drift;
    drift.prepare (48000.0, 32);
    DriftValues values;

    for (int block = 0; block < 200; ++block)
        drift.nextBlock (values, true, 1.0f);

    ASSERT_GT (maxDeviation (values), 0.0f);

    // A single block at drive 0 after 200 at full drive must be enough; no glide back is allowed.
    drift.nextBlock (values, true, 0.0f);
    EXPECT_EQ (maxDeviation (values), 0.0f);
    EXPECT_EQ (values.thresholdOffsetDb, 0.0f);
}

// The lambdas keep a 48-bit state and return its top 32 bits. nextFloat divides those by 2^32,
// replacing a result that rounds up to 1 with a value just below it. nextInt3 maps the 32 bits
// onto 0, 1 or 2 by a multiply-high.
TEST (AnalogDrift, FollowsTheSeededGeneratorExactlyBeforeAnyPrepare)
{
    // The 48-bit generator written out, independent of the framework's.
    std::uint64_t seed = 0xFEED5EEDu;
    const auto nextBits = [&]
    {
        seed = (seed * 25214903917u + 11u) & 0xffffffffffffu;
        return (std::uint32_t) (seed >> 16);
    };
    const auto nextFloat = [&]
    {
        const auto f = (float) nextBits() / 4294967296.0f;
        return f < 1.0f ? f : 1.0f - 1.1920929e-7f;
    };
    const auto nextInt3 = [&] { return (int) (((std::uint64_t) nextBits() * 3u) >> 32); };

    AnalogDrift drift; // 44100 Hz, 64-sample blocks, glide 6 ms
    DriftValues values;
    drift.nextBlock (values, false, 1.0f);

    const auto d = 0.0003f;
    // Glide coefficient per 64-sample block for a 6 ms time constant: a = exp(-64 / 264.6) ≈
    // 0.785. Each block therefore moves a value about 21.5 % of the way to its target.
    const auto a = (float) std::exp (-64.0 / (6.0 * 0.001 * 44100.0));
    const float depths[] { d, 0.8f * d, 0.6f * d, 0.5f * d }; // modulators 0, 3, 4, 5
    float expected[4] {};
    int holds[4] {};

    // In stereo the modulators draw in order 0, 3, 4, 5, each drawing its target and then its
    // hold. Every value starts at 1, so after one glide it is 1 + (1 - a)(target - 1).
    for (int i = 0; i < 4; ++i)
    {
        const auto target = 1.0f + depths[i] * (2.0f * nextFloat() - 1.0f);
        holds[i] = nextInt3();
        expected[i] = 1.0f + (1.0f - a) * (target - 1.0f);
    }

    EXPECT_EQ (values.inputDriftL, expected[0]);
    EXPECT_EQ (values.inputDriftR, expected[0]);
    // Output drift comes from modulator 3, the same modulator that feeds the threshold offset
    // below.
    EXPECT_EQ (values.outputDrift, expected[1]);
    EXPECT_EQ (values.releaseDrift, std::pow (expected[3], 0.3f));
    EXPECT_EQ (drift.getModulator (0).holdBlocks, holds[0]);
    EXPECT_EQ (drift.getModulator (5).holdBlocks, holds[3]);

    // Two extra draws follow the modulators. For each, one bit keeps the value or mirrors it about
    // 1 (2 - v): the spare offset uses modulator 4, and the threshold offset uses modulator 3.
    const auto spareArgument = (nextBits() & 0x40000000u) != 0 ? expected[2] : 2.0f - expected[2];
    const auto thresholdArgument = (nextBits() & 0x40000000u) != 0 ? expected[1] : 2.0f - expected[1];
    EXPECT_EQ (values.spareOffsetDb, AnalogDrift::toDecibelOffset (spareArgument));
    EXPECT_EQ (values.thresholdOffsetDb, AnalogDrift::toDecibelOffset (thresholdArgument));
}

// Holds of 0 to 2 blocks between draws: block after block, the draws and the
// glides follow the generator as the rules step it, with drive at 0 (where
// every value is neutral) as with drive up; drive at 0 for a few blocks and
// for long enough that the neutral blocks settle, in either linking.
TEST (AnalogDrift, HoldsDrawOnlyWhenTheyRunOut)
{
    struct Case
    {
        int neutralRun;
        bool dualMono;
    };

    // Neutral runs of 3 and 9 blocks: one shorter and one longer than the holds and glides take to
    // settle.
    for (const auto c : { Case { 3, false }, Case { 9, false }, Case { 9, true } })
    {
        SCOPED_TRACE (c.neutralRun);
        SCOPED_TRACE (c.dualMono ? "dual mono" : "stereo");

        // The generator restarts for each case because each case builds a fresh AnalogDrift.
        std::uint64_t seed = 0xFEED5EEDu;
        const auto nextBits = [&]
        {
            seed = (seed * 25214903917u + 11u) & 0xffffffffffffu;
            return (std::uint32_t) (seed >> 16);
        };

        struct Modulator
        {
            float depthScale, depth = 0.0f, value = 1.0f, target = 1.0f;
            int hold = 0;
        };

        // In the order they draw: 0, 3, 4, 5, then 1 and 2 in dual mono.
        Modulator modulators[] { { 1.0f }, { 0.8f }, { 0.6f }, { 0.5f }, { 1.0f }, { 1.0f } };
        // Stereo draws for four modulators per block, dual mono for six.
        const auto drawing = c.dualMono ? 6 : 4;
        const auto baseDepth = c.dualMono ? 0.003f : 0.0003f;
        const auto a = (float) std::exp (-64.0 / (6.0 * 0.001 * 44100.0));

        AnalogDrift drift; // 44100 Hz, 64-sample blocks, glide 6 ms
        auto holdsSeen = 0;

        for (int block = 0; block < 60; ++block)
        {
            SCOPED_TRACE (block);
            // The drive repeats with a period of neutralRun + 4. With a run of 3, blocks 0 to 2
            // are at 0 and blocks 3 to 6 at 1.
            const auto drive = block % (c.neutralRun + 4) < c.neutralRun ? 0.0f : 1.0f;

            for (int i = 0; i < drawing; ++i)
            {
                auto& m = modulators[i];
                // Depth is recomputed each block from the drive. At drive 0 a drawn target is
                // exactly 1 and the clamp range collapses onto 1, yet the draws still advance the
                // generator.
                m.depth = baseDepth * drive * m.depthScale;

                // A hold counts down one per block; a new target and hold are drawn only once it
                // has reached 0.
                if (m.hold > 0)
                {
                    --m.hold;
                }
                else
                {
                    const auto f = (float) nextBits() / 4294967296.0f;
                    m.target = 1.0f + m.depth * (2.0f * (f < 1.0f ? f : 1.0f - 1.1920929e-7f) - 1.0f);
                    m.hold = (int) (((std::uint64_t) nextBits() * 3u) >> 32);
                }

                m.value = m.value + (1.0f - a) * (m.target - m.value);
                // The clamp to ±5 depths follows the glide, so a depth that just dropped to 0
                // forces the value to 1 at once.
                m.value = std::clamp (m.value, 1.0f - 5.0f * m.depth, 1.0f + 5.0f * m.depth);
                // Requiring more than 20 blocks with a hold still running makes sure the countdown
                // path is exercised, not only fresh draws.
                holdsSeen += m.hold > 0 ? 1 : 0;
            }

            const auto spare = (nextBits() & 0x40000000u) != 0 ? modulators[2].value : 2.0f - modulators[2].value;
            const auto threshold = (nextBits() & 0x40000000u) != 0 ? modulators[1].value : 2.0f - modulators[1].value;

            DriftValues values;
            drift.nextBlock (values, c.dualMono, drive);
            // In dual mono the input channels take modulators 1 and 2 (array positions 4 and 5);
            // in stereo both take modulator 0.
            ASSERT_EQ (values.inputDriftL, modulators[c.dualMono ? 4 : 0].value);
            ASSERT_EQ (values.inputDriftR, modulators[c.dualMono ? 5 : 0].value);
            ASSERT_EQ (values.outputDrift, modulators[1].value);
            ASSERT_EQ (values.releaseDrift, std::pow (modulators[3].value, 0.3f));
            ASSERT_EQ (values.spareOffsetDb, AnalogDrift::toDecibelOffset (spare));
            ASSERT_EQ (values.thresholdOffsetDb, AnalogDrift::toDecibelOffset (threshold));
            ASSERT_EQ (drift.getModulator (0).holdBlocks, modulators[0].hold);
            // Modulator 2 never draws in stereo, so its hold stays 0.
            ASSERT_EQ (drift.getModulator (2).holdBlocks, c.dualMono ? modulators[5].hold : 0);
        }

        EXPECT_GT (holdsSeen, 20);
    }
}

TEST (AnalogDrift, DecibelOffsetIsLimitedToTwoHundredthsOfADecibel)
{
    struct Case
    {
        float x, db;
    };

    // The offset is 20 log10 x clamped to ±0.02 dB. For 1.5 that is 3.52 dB, clamped to 0.02, and
    // x at or below 0 gives -0.02. 1.0001 gives about 0.00087 dB, well inside the range.
    for (const auto c : { Case { 1.0f, 0.0f }, Case { 1.0001f, 20.0f * std::log10 (1.0001f) }, Case { 0.9999f, 20.0f * std::log10 (0.9999f) },
                          Case { 1.5f, 0.02f }, Case { 0.0f, -0.02f }, Case { 5.0f, 0.02f }, Case { -3.0f, -0.02f } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_FLOAT_EQ (AnalogDrift::toDecibelOffset (c.x), c.db);
    }
}
