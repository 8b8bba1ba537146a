/*
 * Tests the gain computer from GainCurve.h: the ratio each type sets from how far the level is
 * over the threshold, the knee width, the static gain change in dB with its cap and easing, and
 * the linear gain. slopeFor and eased rebuild the expected numbers: the dB slope of a ratio, and a
 * change scaled by 1 minus 1% per dB, held between 0.85 and 1.
 */
#include "GainCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kiro::test;

namespace
{
// A hardBlend of 1 gives a hard knee and 0 gives the full soft knee.
constexpr float hardKnee = 1.0f;
constexpr float softKnee = 0.0f;

float slopeFor (float ratio) { return -(1.0f - 1.0f / ratio); }
float eased (float change) { return change * std::clamp (1.0f - 0.01f * std::abs (change), 0.85f, 1.0f); }
} // namespace

TEST (GainComputer, RatioGrowsWithTheOvershootByType)
{
    struct Case
    {
        int type;
        float overDb, ratio;
    };

    // Type 0 rises linearly from 5 at the threshold to 6.5 at 12 dB over and then holds; type 2
    // keeps its base of 4.5 below the threshold; type 3 stays at 2.5 up to 8 dB over and reaches
    // 4.25 by 24 dB.
    const Case cases[] {
        { 0, 0.0f, 5.0f }, { 0, 6.0f, 5.75f }, { 0, 12.0f, 6.5f }, { 0, 30.0f, 6.5f },
        { 1, 0.0f, 3.5f }, { 1, 12.0f, 5.0f },
        { 2, 0.0f, 4.5f }, { 2, 12.0f, 4.9f }, { 2, -5.0f, 4.5f },
        { 3, 0.0f, 2.5f }, { 3, 8.0f, 2.5f }, { 3, 11.0f, 2.75f }, { 3, 14.0f, 3.0f },
        { 3, 20.0f, 3.81f }, // 2.5 + 1.25 S(0.6) + 0.5 S(1)
        { 3, 24.0f, 4.25f }, { 3, 60.0f, 4.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", " << c.overDb << " dB over");
        EXPECT_NEAR (compressionRatio (c.type, c.overDb), c.ratio, 1.0e-5);
    }
}

TEST (GainComputer, KneeIsHardWhenBlendedHardAndWiderAtLowThresholds)
{
    // The soft knee widens as the threshold falls, from 2.5 dB at 0 to 16.5 dB at -40, i.e. 0.35
    // dB for each dB lower; a hardBlend of 0.5 halves it to 8.25 dB.
    EXPECT_FLOAT_EQ (kneeWidthDb (-18.0f, hardKnee), 0.0f);
    EXPECT_FLOAT_EQ (kneeWidthDb (0.0f, softKnee), 2.5f);
    EXPECT_FLOAT_EQ (kneeWidthDb (-40.0f, softKnee), 16.5f);
    EXPECT_FLOAT_EQ (kneeWidthDb (-40.0f, 0.5f), 8.25f);
}

TEST (GainComputer, StaticCurveCasesWithKneeCapAndEasing)
{
    struct Case
    {
        const char* name;
        float levelDb, thresholdDb;
        int type;
        float hardBlend, changeDb;
    };

    const auto w0 = slopeFor (5.0f);
    // First case traced: 12 dB over at ratio 6.5 is -(1 - 1/6.5)·12 = -10.15 dB, eased by 1 -
    // 0.1015 to -9.12; in the cap case the raw change is limited to -48 dB, and easing, held at
    // 0.85, gives -40.8.
    const Case cases[] {
        { "type 0 hard, 12 dB over: ratio 6.5, -10.15 eased to -9.12", -6.0f, -18.0f, 0, hardKnee, -9.1227f },
        { "hard knee below the threshold", -20.0f, -18.0f, 0, hardKnee, 0.0f },
        { "hard knee exactly at the threshold", -18.0f, -18.0f, 2, hardKnee, 0.0f },
        { "cap: -60 dB becomes -48, eased to -40.8", 100.0f, -18.0f, 0, hardKnee, -40.8f },
        { "soft knee at -40: 8.25 dB below is untouched", -48.25f, -40.0f, 0, softKnee, 0.0f },
        { "soft knee at -40: at the threshold", -40.0f, -40.0f, 0, softKnee, eased (w0 * 8.25f * 8.25f / 33.0f) },
        { "soft knee above its upper edge is the straight line", -20.0f, -40.0f, 3, softKnee,
          eased (slopeFor (3.81f) * 20.0f) },
        { "type 3 at 20 dB over, hard", 0.0f, -20.0f, 3, hardKnee, eased (slopeFor (3.81f) * 20.0f) },
        { "type 1 hard, 6 dB over", -12.0f, -18.0f, 1, hardKnee, eased (slopeFor (4.25f) * 6.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (gainChangeDb (c.levelDb, c.thresholdDb, c.type, c.hardBlend), c.changeDb, 2.0e-3);
    }
}

TEST (GainComputer, SoftKneeJoinsBothLinesWithoutAStep)
{
    for (const auto threshold : { 0.0f, -18.0f, -40.0f })
    {
        const auto halfKnee = 0.5f * kneeWidthDb (threshold, softKnee);
        const auto below = gainChangeDb (threshold - halfKnee + 1.0e-3f, threshold, 0, softKnee);
        const auto above = gainChangeDb (threshold + halfKnee - 1.0e-3f, threshold, 0, softKnee);
        const auto line = gainChangeDb (threshold + halfKnee, threshold, 0, softKnee);
        // Just inside the knee edges, the lower edge gives no change and the upper edge meets the
        // straight line to within 2e-3 dB.
        EXPECT_NEAR (below, 0.0f, 1.0e-5);
        EXPECT_NEAR (above, line, 2.0e-3);
    }
}

TEST (GainComputer, GainIsTheLinearChangeAndStaysFiniteForAnyEnvelope)
{
    // 0.5 is -6.0206 dB, so gainFor must equal 10^(change/20) at that level; 0.01 is -40 dB, below
    // the threshold, and gives unity.
    EXPECT_NEAR (gainFor (0.5f, -18.0f, 0, hardKnee), std::pow (10.0f, gainChangeDb (-6.0206f, -18.0f, 0, hardKnee) / 20.0f), 1.0e-5);
    EXPECT_FLOAT_EQ (gainFor (0.01f, -18.0f, 0, hardKnee), 1.0f);

    // From silence to 1e30, every type at a soft knee must give a finite gain between the eased
    // -40.8 dB cap and 1.
    for (const auto envelope : { 0.0f, 1.0e-9f, 1.0f, 10.0f, 1.0e30f })
        for (int type = 0; type < 4; ++type)
        {
            const auto gain = gainFor (envelope, -40.0f, type, softKnee);
            EXPECT_TRUE (std::isfinite (gain));
            EXPECT_GE (gain, std::pow (10.0f, -40.8f / 20.0f) * 0.9999f);
            EXPECT_LE (gain, 1.0f);
        }
}
