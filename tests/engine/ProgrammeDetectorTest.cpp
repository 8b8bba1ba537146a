/*
 * programmeRuleTimes maps a rule, a transient, a reduction and an extended flag to hold, attack,
 * stage-1 and stage-3 times. programmeRuleForType maps a type to its rule. programmeResult turns
 * the times into expCoefficient values and hold samples. ProgrammeDetector calls update once per
 * block: its fast and slow one-poles make the transient, rule 0 smooths that transient, and rule 3
 * extends the hold after a rise.
 */
#include "engine/EngineMath.h"
#include "engine/ProgrammeDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace kiro::engine;

namespace
{
// Results are compared as bit patterns, so NaN outputs match each other and +0 and -0 count as
// different.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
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

    // Two of these rows follow from the formulas traced in later tests. Rule 1's hold is 3 + 6 l,
    // so a transient of 1 gives 9 ms, and its attack is 10 - 6.5 l, which gives 3.5 ms.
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
TEST (ProgrammeDetector, ResultIsTheCoefficientFormulaForEveryTime)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Around the 0.05 ms floor, negative, tiny, huge, infinite and NaN times, along with ordinary
    // ones.
    const float timesMs[] { 0.0f, 0.05f, 0.0499f, 0.0501f, -3.0f, 1.0e-30f, 0.7f, 3.5f, 10.0f, 65.0f, 520.0f,
                            5000.0f, 1.0e15f, 1.0e38f, inf, -inf, nan };

    for (const auto fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto a : timesMs)
            for (const auto b : { 3.0f, 0.0f, 1.0e38f, nan })
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, " << a << " ms, " << b << " ms");
                // The first time, a, sets hold (a/100), attack (a) and stage 3 (3a), while the
                // second time, b, alone sets stage 1.
                const ProgrammeTimes times { a * 0.01f, a, b, a * 3.0f };
                const auto result = programmeResult (times, fs, fs / 1000.0);
                EXPECT_EQ (bitsOf (result.attackCoefficient), bitsOf (expCoefficient (fs, (double) times.attackMs)));
                EXPECT_EQ (bitsOf (result.stage1Coefficient), bitsOf (expCoefficient (fs, (double) times.stage1Ms)));
                EXPECT_EQ (bitsOf (result.stage3Coefficient), bitsOf (expCoefficient (fs, (double) times.stage3Ms)));

                // The hold is checked only while its sample count fits an int: 1e6 ms at 192 kHz
                // is 1.92e8 samples. Huge, infinite and NaN holds are left out, since NaN fails
                // the comparison.
                if (std::abs (times.holdMs) < 1.0e6f)
                {
                    // Negative holds come out as zero samples.
                    EXPECT_EQ (result.holdSamples, std::max (nearestInt ((double) times.holdMs * fs / 1000.0), 0));
                }
            }
}

TEST (ProgrammeDetector, ResultsAreCoefficientsAndHoldSamples)
{
    ProgrammeDetector detector;
    detector.prepare (48000.0);
    const auto result = detector.update (1, 0.0f, 0.0f);

    EXPECT_EQ (result.attackCoefficient, expCoefficient (48000.0, 10.0));
    EXPECT_EQ (result.stage1Coefficient, expCoefficient (48000.0, 65.0));
    EXPECT_EQ (result.stage3Coefficient, expCoefficient (48000.0, 520.0));
    // Rule 1 at rest holds for 3 ms, which is 3 × 48 = 144 samples.
    EXPECT_EQ (result.holdSamples, 144);
}

// The detector's one-poles are per-sample coefficients applied once per
// block: after n updates the transient is 6 (c80^n - c5^n) for a step.
TEST (ProgrammeDetector, TimeConstantsAreCountedInBlocks)
{
    // At 1 kHz one sample is one millisecond, so the 5 ms one-pole steps by exp(-1/5) per update,
    // applied once per block.
    constexpr double fs = 1000.0;
    ProgrammeDetector detector;
    detector.prepare (fs);

    ProgrammeResult result;
    for (int n = 1; n <= 12; ++n)
    {
        result = detector.update (1, 0.1f, 0.0f);
        // At n = 1 this is 0.6 × (e^-0.0125 - e^-0.2), about 0.101, so the hold is nearest(3.608)
        // = 4 samples.
        const auto transient = std::min (6.0 * 0.1 * (std::exp (-n / 80.0) - std::exp (-n / 5.0)), 1.0);
        SCOPED_TRACE (n);
        // Rule 1's hold is 3 + 6 l ms, here one sample per ms.
        EXPECT_EQ (result.holdSamples, nearestInt (3.0 + 6.0 * transient));
        // The detector's float state keeps it from matching the double formula exactly.
        EXPECT_NEAR (result.attackCoefficient, expCoefficient (fs, 10.0 - 6.5 * transient), 2.0e-5);
    }
}

TEST (ProgrammeDetector, RuleZeroSmoothsTheTransientOthersDoNot)
{
    constexpr double fs = 1000.0;
    ProgrammeDetector smoothed, plain;
    smoothed.prepare (fs);
    plain.prepare (fs);

    // One block of a step: the raw transient is clamped to 1.
    const auto rule0 = smoothed.update (0, 1.0f, 0.0f);
    const auto rule2 = plain.update (2, 1.0f, 0.0f);

    const auto s = 1.0 - std::exp (-1.0 / 18.0); // one 18 ms step toward 1
    EXPECT_NEAR (rule0.attackCoefficient, expCoefficient (fs, 28.0 - 16.0 * s), 1.0e-6);
    // Without smoothing, rule 2 takes the full transient of 1: 22 - 16 = 6 ms.
    EXPECT_NEAR (rule2.attackCoefficient, expCoefficient (fs, 22.0 - 16.0), 1.0e-6);
}

TEST (ProgrammeDetector, RuleThreeExtendsTheHoldForFortyMillisecondsOfBlocksAfterARise)
{
    constexpr double fs = 1000.0; // nearest(0.04 fs) = 40 blocks
    ProgrammeDetector detector;
    detector.prepare (fs);
    // Starting both averages at 0.5 makes a level of 0.2 a fall and a level of 1 a rise.
    detector.restartAt (0.5f);

    // No extension, so rule 3's base hold is 16 ms, 16 samples at 1 kHz.
    EXPECT_EQ (detector.update (3, 0.2f, 0.0f).holdSamples, 16); // falling: no extension
    detector.restartAt (0.5f);
    // A rise sets the counter to nearest(0.04 × fs) = 40 blocks.
    detector.update (3, 1.0f, 0.0f); // a rise
    EXPECT_EQ (detector.getExtensionBlocks(), 40);

    // Falling again: l is back at 0 and the counter runs down block by block.
    for (int block = 1; block < 40; ++block)
    {
        SCOPED_TRACE (block);
        // Counting down from 40, the counter stays above zero for these 39 blocks, so the extended
        // 46 ms hold applies.
        ASSERT_EQ (detector.update (3, 0.0f, 0.0f).holdSamples, 46);
    }

    // The 40th falling block takes the counter to zero and the hold back to 16.
    EXPECT_EQ (detector.update (3, 0.0f, 0.0f).holdSamples, 16);
}
