/*
 * The same rule and coefficient checks as for one detector, but here ProgrammeDetectors advances
 * its detectors together over FloatLanes. result and getExtensionBlocks read one detector by
 * index, and the update helper reads the one at ProgrammeDetectors::linked. ReferenceDetector
 * restates one detector in plain floats. The last test runs the lanes against three references for
 * 400 blocks, through restarts, with Inf and NaN arriving late, and requires bit-for-bit
 * agreement.
 */
#include "engine/EngineMath.h"
#include "engine/ProgrammeDetectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <juce_core/juce_core.h>

using namespace kiro::engine;

namespace
{
// Compares bit patterns, so NaN coefficients can be checked for equality.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** Every detector advanced from the same level and reduction; the linked one's result. */
ProgrammeResult update (ProgrammeDetectors& detectors, int rule, float level, float reductionDb)
{
    // Every lane gets the same level and reduction, so any lane would give the same result.
    detectors.advance (rule, FloatLanes::all (level), FloatLanes::all (reductionDb));
    return detectors.result (rule, ProgrammeDetectors::linked);
}

/** One detector on its own, one float at a time: what the lanes must give in each lane. */
struct ReferenceDetector
{
    explicit ReferenceDetector (double rate) : fs (rate) {}

    // A per-sample coefficient, exp(-1/(seconds × fs)), used once per advance; that is why time
    // constants count in blocks.
    static float coefficient (double fs, double seconds) { return (float) std::exp (-1.0 / (seconds * fs)); }

    void advance (int rule, float level, float reductionDb)
    {
        // 5 ms fast and 80 ms slow one-poles on the level.
        fast = onePole (fast, level, coefficient (fs, 0.005));
        slow = onePole (slow, level, coefficient (fs, 0.080));
        // Six times the gap between fast and slow, clamped to [0, 1]; a falling level gives 0.
        transient = clampOf (6.0f * (fast - slow), 0.0f, 1.0f);

        if (rule == 0)
        {
            // Rises toward the transient with an 18 ms pole and falls with a 120 ms one; rule 0
            // then uses the smoothed value.
            smoothed = onePole (smoothed, transient, transient > smoothed ? coefficient (fs, 0.018) : coefficient (fs, 0.120));
            transient = smoothed;
        }

        if (rule == 3)
            extensionBlocks = fast > slow ? nearestInt (0.04 * fs) : std::max (extensionBlocks - 1, 0);

        // Only the latest block's reduction feeds the times.
        lastReductionDb = reductionDb;
    }

    ProgrammeResult result (int rule) const
    {
        // Times are worked out afresh from the stored state on each call; the hold is extended
        // while the counter is above zero.
        const auto times = programmeRuleTimes (rule, transient, lastReductionDb, extensionBlocks > 0);
        return { expCoefficient (fs, (double) times.attackMs), expCoefficient (fs, (double) times.stage1Ms),
                 expCoefficient (fs, (double) times.stage3Ms),
                 std::max (nearestInt ((double) times.holdMs * fs / 1000.0), 0) };
    }

    double fs;
    float fast = 0.0f, slow = 0.0f, smoothed = 0.0f, transient = 0.0f, lastReductionDb = 0.0f;
    int extensionBlocks = 0;
};
} // namespace

TEST (ProgrammeRules, TimesForTransientAndReduction)
{
    struct Case
    {
        const char* name;
        int rule;
        float transient, reductionDb;
        bool extended;
        float holdMs, attackMs, stage1Ms, stage3Ms;
    };

    const Case cases[] {
        { "rule 1, steady, no reduction", 1, 0.0f, 0.0f, false, 3.0f, 10.0f, 65.0f, 520.0f },
        { "rule 1, rising, 6 dB", 1, 1.0f, -6.0f, false, 9.0f, 3.5f, 85.0f, 680.0f },
        { "rule 0, steady, 12 dB: stage 3 capped", 0, 0.0f, -12.0f, false, 24.0f, 28.0f, 468.0f, 5000.0f },
        { "rule 0, rising: stage 1 floored at 25 ms", 0, 1.0f, 0.0f, false, 10.0f, 12.0f, 25.0f, 312.0f },
        { "rule 0, reduction beyond 12 dB counts as 12", 0, 0.0f, -30.0f, false, 24.0f, 28.0f, 468.0f, 5000.0f },
        { "rule 2, steady, no reduction", 2, 0.0f, 0.0f, false, 14.0f, 22.0f, 85.0f, 680.0f },
        { "rule 2, rising, 12 dB: base raised 20 %", 2, 1.0f, -12.0f, false, 4.0f, 6.0f, 225.0f, 1800.0f },
        { "rule 3, shallow reduction keeps the 140 ms base", 3, 0.0f, -8.0f, false, 16.0f, 16.0f, 35.0f, 280.0f },
        { "rule 3, extended hold", 3, 0.0f, 0.0f, true, 46.0f, 16.0f, 35.0f, 280.0f },
        { "rule 3, 11 dB: half-way to the deep base", 3, 0.0f, -11.0f, false, 16.0f, 16.0f, 186.71875f, 1493.75f },
        { "rule 3, 20 dB: deep base", 3, 0.0f, -20.0f, false, 16.0f, 16.0f, 348.75f, 2790.0f },
        { "rule 3, hold in whole milliseconds", 3, 0.52f, 0.0f, false, 11.0f, 11.84f, 35.0f, 280.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto times = programmeRuleTimes (c.rule, c.transient, c.reductionDb, c.extended);
        EXPECT_NEAR (times.holdMs, c.holdMs, 1.0e-3);
        EXPECT_NEAR (times.attackMs, c.attackMs, 1.0e-3);
        EXPECT_NEAR (times.stage1Ms, c.stage1Ms, 1.0e-2);
        EXPECT_NEAR (times.stage3Ms, c.stage3Ms, 1.0e-2);
    }
}

TEST (ProgrammeRules, TypesMapToRules)
{
    EXPECT_EQ (programmeRuleForType (0), 1);
    EXPECT_EQ (programmeRuleForType (1), 0);
    EXPECT_EQ (programmeRuleForType (2), 2);
    EXPECT_EQ (programmeRuleForType (3), 3);
}

// The block's coefficients, worked out side by side, are bit for bit the
// one-at-a-time formulas, the 50 us floor and odd times included.
TEST (ProgrammeDetectors, ResultIsTheCoefficientFormulaForEveryTime)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const float timesMs[] { 0.0f, 0.05f, 0.0499f, 0.0501f, -3.0f, 1.0e-30f, 0.7f, 3.5f, 10.0f, 65.0f, 520.0f,
                            5000.0f, 1.0e15f, 1.0e38f, inf, -inf, nan };

    for (const auto fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto a : timesMs)
            for (const auto b : { 3.0f, 0.0f, 1.0e38f, nan })
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, " << a << " ms, " << b << " ms");
                const ProgrammeTimes times { a * 0.01f, a, b, a * 3.0f };
                // The two-argument form of programmeResult.
                const auto result = programmeResult (times, fs);
                EXPECT_EQ (bitsOf (result.attackCoefficient), bitsOf (expCoefficient (fs, (double) times.attackMs)));
                EXPECT_EQ (bitsOf (result.stage1Coefficient), bitsOf (expCoefficient (fs, (double) times.stage1Ms)));
                EXPECT_EQ (bitsOf (result.stage3Coefficient), bitsOf (expCoefficient (fs, (double) times.stage3Ms)));

                if (std::abs (times.holdMs) < 1.0e6f)
                {
                    EXPECT_EQ (result.holdSamples, std::max (nearestInt ((double) times.holdMs * fs / 1000.0), 0));
                }
            }
}

TEST (ProgrammeDetectors, ResultsAreCoefficientsAndHoldSamples)
{
    ProgrammeDetectors detectors;
    detectors.prepare (48000.0);
    const auto result = update (detectors, 1, 0.0f, 0.0f);

    EXPECT_EQ (result.attackCoefficient, expCoefficient (48000.0, 10.0));
    EXPECT_EQ (result.stage1Coefficient, expCoefficient (48000.0, 65.0));
    EXPECT_EQ (result.stage3Coefficient, expCoefficient (48000.0, 520.0));
    // Rule 1 at rest: 3 ms × 48 = 144 samples.
    EXPECT_EQ (result.holdSamples, 144);
}

// The detector's one-poles are per-sample coefficients applied once per
// block: after n updates the transient is 6 (c80^n - c5^n) for a step.
TEST (ProgrammeDetectors, TimeConstantsAreCountedInBlocks)
{
    constexpr double fs = 1000.0;
    ProgrammeDetectors detectors;
    detectors.prepare (fs);

    ProgrammeResult result;
    for (int n = 1; n <= 12; ++n)
    {
        result = update (detectors, 1, 0.1f, 0.0f);
        // At n = 1 this is about 0.101, so the hold is nearest(3.608) = 4 samples.
        const auto transient = std::min (6.0 * 0.1 * (std::exp (-n / 80.0) - std::exp (-n / 5.0)), 1.0);
        SCOPED_TRACE (n);
        // Rule 1's hold is 3 + 6 l ms, here one sample per ms.
        EXPECT_EQ (result.holdSamples, nearestInt (3.0 + 6.0 * transient));
        EXPECT_NEAR (result.attackCoefficient, expCoefficient (fs, 10.0 - 6.5 * transient), 2.0e-5);
    }
}

TEST (ProgrammeDetectors, RuleZeroSmoothsTheTransientOthersDoNot)
{
    constexpr double fs = 1000.0;
    ProgrammeDetectors smoothed, plain;
    smoothed.prepare (fs);
    plain.prepare (fs);

    // One block of a step: the raw transient is clamped to 1.
    const auto rule0 = update (smoothed, 0, 1.0f, 0.0f);
    const auto rule2 = update (plain, 2, 1.0f, 0.0f);

    const auto s = 1.0 - std::exp (-1.0 / 18.0); // one 18 ms step toward 1
    EXPECT_NEAR (rule0.attackCoefficient, expCoefficient (fs, 28.0 - 16.0 * s), 1.0e-6);
    // Rule 2 is unsmoothed: 22 - 16 = 6 ms.
    EXPECT_NEAR (rule2.attackCoefficient, expCoefficient (fs, 22.0 - 16.0), 1.0e-6);
}

TEST (ProgrammeDetectors, RuleThreeExtendsTheHoldForFortyMillisecondsOfBlocksAfterARise)
{
    // At 1 kHz the extension is 40 blocks and each millisecond of hold is one sample.
    constexpr double fs = 1000.0; // nearest(0.04 fs) = 40 blocks
    ProgrammeDetectors detectors;
    detectors.prepare (fs);
    // All three values at 0.5, so 0.2 is a fall and 1.0 a rise for the linked detector.
    detectors.restartAt (0.5f, 0.5f, 0.5f);

    EXPECT_EQ (update (detectors, 3, 0.2f, 0.0f).holdSamples, 16); // falling: no extension
    detectors.restartAt (0.5f, 0.5f, 0.5f);
    update (detectors, 3, 1.0f, 0.0f); // a rise
    EXPECT_EQ (detectors.getExtensionBlocks (ProgrammeDetectors::linked), 40);

    // Falling again: l is back at 0 and the counter runs down block by block.
    for (int block = 1; block < 40; ++block)
    {
        SCOPED_TRACE (block);
        // The counter runs down from 40 but stays above zero for these 39 blocks, keeping the 46
        // ms hold; the next block drops it to 16.
        ASSERT_EQ (update (detectors, 3, 0.0f, 0.0f).holdSamples, 46);
    }

    EXPECT_EQ (update (detectors, 3, 0.0f, 0.0f).holdSamples, 16);
}

// Three detectors in lanes are, bit for bit, three detectors on their own: on
// programme, after restarts, under every rule, with Inf and NaN arriving late.
TEST (ProgrammeDetectors, EachLaneIsADetectorOnItsOwn)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto fs : { 44100.0, 96000.0 })
        for (int rule = 0; rule < 4; ++rule)
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, rule " << rule);
            ProgrammeDetectors detectors;
            detectors.prepare (fs);
            // Three references built alike, one per compared lane.
            std::vector<ReferenceDetector> references (3, ReferenceDetector (fs));
            juce::Random random (rule + 1);

            for (int block = 0; block < 400; ++block)
            {
                // Restarts fall on blocks 149 and 299, each detector at its own value.
                if (block % 150 == 149)
                {
                    const float restarts[3] { random.nextFloat(), random.nextFloat(), random.nextFloat() };
                    detectors.restartAt (restarts[0], restarts[1], restarts[2]);

                    for (int d = 0; d < 3; ++d)
                    {
                        // A fresh reference clears the smoothed value, the transient, the
                        // reduction and the counter and sets only fast and slow; restartAt must
                        // leave the lane in the same state for the bits to agree.
                        references[(size_t) d] = ReferenceDetector (fs);
                        references[(size_t) d].fast = references[(size_t) d].slow = restarts[d];
                    }
                }

                float levels[4], reductionsDb[4];

                // The fourth lane is filled so the load reads defined values, but only lanes 0 to
                // 2 are compared.
                for (int d = 0; d < 4; ++d)
                {
                    // Steady stretches, rises and falls; silence now and then.
                    levels[d] = block % 40 < 20 ? 0.3f + 0.05f * random.nextFloat() : (block % 7 == 0 ? 0.0f : random.nextFloat() * 1.5f);
                    // Reductions between 0 and -30 dB; the product of two random values skews them
                    // toward shallow ones.
                    reductionsDb[d] = -30.0f * random.nextFloat() * random.nextFloat();
                }

                // Lane 1 gets an infinite level at block 390, and lane 2 a NaN reduction at block
                // 395, to show one lane's bad input leaves the others alike.
                if (block == 390)
                    levels[1] = inf;
                if (block == 395)
                    reductionsDb[2] = nan;

                detectors.advance (rule, FloatLanes::load (levels), FloatLanes::load (reductionsDb));

                for (int d = 0; d < 3; ++d)
                {
                    SCOPED_TRACE (testing::Message() << "block " << block << ", detector " << d);
                    auto& reference = references[(size_t) d];
                    // Each reference advances once per block with its own lane's inputs, just as
                    // the lanes do.
                    reference.advance (rule, levels[d], reductionsDb[d]);
                    const auto expected = reference.result (rule);
                    const auto result = detectors.result (rule, d);
                    ASSERT_EQ (bitsOf (result.attackCoefficient), bitsOf (expected.attackCoefficient));
                    ASSERT_EQ (bitsOf (result.stage1Coefficient), bitsOf (expected.stage1Coefficient));
                    ASSERT_EQ (bitsOf (result.stage3Coefficient), bitsOf (expected.stage3Coefficient));
                    ASSERT_EQ (result.holdSamples, expected.holdSamples);
                    ASSERT_EQ (detectors.getExtensionBlocks (d), reference.extensionBlocks);
                }

                // probe reads zero until the infinite level arrives at block 390 and non-zero from
                // then on.
                EXPECT_EQ (detectors.probe() == 0.0f, block < 390);
            }
        }
}
