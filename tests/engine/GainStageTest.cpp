#include "engine/BlockGainComputer.h"
#include "engine/DetailStage.h"
#include "engine/GainComputer.h"
#include "engine/GainStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace kiro::engine;

TEST (BlockGainComputer, EverySampleGetsTheCurvesGainAndTheBlockEndIsPadded)
{
    // Seven samples: one group of four and a padded group of three.
    std::array<float, 8> envelopes { 0.01f, 0.1f, 0.3f, 0.5f, 1.0f, 2.0f, 0.25f, -1.0f };
    std::array<float, 8> levelsDb {};
    std::array<float, 8> thresholdsDb { -18.0f, -18.0f, -30.0f, -30.0f, -10.0f, -10.0f, -40.0f, -1.0f };
    std::array<float, 8> hardBlends { 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, -1.0f };
    std::array<float, 8> gains {}, changesDb {};

    for (const auto type : { 0, 3 })
    {
        SCOPED_TRACE (type);
        BlockGainComputer { envelopes.data(), levelsDb.data(), false, thresholdsDb.data(), hardBlends.data() }
            .process (7, type, gains.data(), changesDb.data());

        for (size_t n = 0; n < 7; ++n)
        {
            SCOPED_TRACE (n);
            // The wide form may fuse a multiply and an add where the one-value form rounds twice.
            EXPECT_FLOAT_EQ (gains[n], gainFor (envelopes[n], thresholdsDb[n], type, hardBlends[n]));
            EXPECT_NEAR (changesDb[n], gainChangeDb (20.0f * std::log10 (envelopes[n]), thresholdsDb[n], type, hardBlends[n]), 1.0e-3f);
        }

        EXPECT_EQ (envelopes[7], envelopes[6]);
        EXPECT_EQ (thresholdsDb[7], thresholdsDb[6]);
        EXPECT_EQ (gains[7], gains[6]);
    }
}

TEST (BlockGainComputer, SteadyThresholdAndBlendGiveWhatTheirPerSampleArraysGive)
{
    // Levels from far below the knee to deep compression, four samples at a time and a padded rest.
    constexpr int samples = 203;
    std::array<float, 204> envelopes {}, levelsDb {}, thresholdsDb {}, hardBlends {}, gains {}, changesDb {}, steadyGains {}, steadyChangesDb {};

    for (const auto type : { 0, 1, 2, 3 })
    {
        for (const auto hardBlend : { 1.0f, 0.4f, 0.0f })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " blend " << hardBlend);

            for (int n = 0; n < samples; ++n)
                envelopes[(size_t) n] = std::pow (10.0f, (-70.0f + 0.35f * (float) n) / 20.0f);

            thresholdsDb.fill (-24.0f);
            hardBlends.fill (hardBlend);
            BlockGainComputer { envelopes.data(), levelsDb.data(), false, thresholdsDb.data(), hardBlends.data() }
                .process (samples, type, gains.data(), changesDb.data());
            BlockGainComputer { envelopes.data(), levelsDb.data(), false, nullptr, nullptr, -24.0f, hardBlend }
                .process (samples, type, steadyGains.data(), steadyChangesDb.data());

            for (size_t n = 0; n < (size_t) samples; ++n)
            {
                // The wide form may fuse a multiply and an add differently in the two.
                ASSERT_FLOAT_EQ (steadyGains[n], gains[n]) << n;
                ASSERT_FLOAT_EQ (steadyChangesDb[n], changesDb[n]) << n;
            }

            EXPECT_LT (gains[samples - 1], 0.5f); // the levels reached deep compression
        }
    }
}

TEST (BlockGainComputer, ThePassTotalsTheChangesAndRunsTheGainStageOnlyOverTheBlock)
{
    // Seven samples: the last three past a group of four. The right envelopes
    // agree with the left ones in samples 0, 2 and 5.
    constexpr int samples = 7;
    std::array<float, 8> envelopesL { 0.9f, 0.05f, 0.6f, 1.5f, 0.3f, 0.8f, 0.02f };
    std::array<float, 8> envelopesR { 0.9f, 0.4f, 0.6f, 0.1f, 0.7f, 0.8f, 1.2f };
    std::array<float, 8> levelsDbL {}, levelsDbR {}, gainsL {}, gainsR {}, changesDbL {}, changesDbR {};
    const auto computerFor = [] (std::array<float, 8>& envelopes, std::array<float, 8>& levelsDb)
    { return BlockGainComputer { envelopes.data(), levelsDb.data(), false, nullptr, nullptr, -20.0f, 0.5f }; };

    computerFor (envelopesL, levelsDbL).process (samples, 0, gainsL.data(), changesDbL.data());
    computerFor (envelopesR, levelsDbR).process (samples, 0, gainsR.data(), changesDbR.data());

    std::array<float, 8> left {}, right {}, rightOnItsOwn {}, passChangesDbL {}, passChangesDbR {};
    for (size_t n = 0; n < 8; ++n)
        left[n] = right[n] = rightOnItsOwn[n] = 0.1f * (float) (n + 1);

    constexpr float drift = 1.01f;
    BlockGainComputer::Outputs outputsL;
    outputsL.changesDb = passChangesDbL.data();
    outputsL.gainStage[0] = { left.data(), 1.5f };
    outputsL.gainStage[1] = { right.data(), 2.0f }; // the right channel sharing the left gain
    outputsL.outputDrift = drift;
    const auto totalsL = computerFor (envelopesL, levelsDbL).process (samples, 0, outputsL);

    BlockGainComputer::Outputs outputsR;
    outputsR.changesDb = passChangesDbR.data();
    outputsR.gainStage[0] = { rightOnItsOwn.data(), 2.0f };
    outputsR.outputDrift = drift;
    const auto ownTotalsR = computerFor (envelopesR, levelsDbR).process (samples, 0, outputsR);
    EXPECT_EQ (ownTotalsR.sumOfLargerDb, ownTotalsR.sumDb);
    const auto totalsR = BlockGainComputer::takeFirstWhereEnvelopesAgree (envelopesL.data(), envelopesR.data(),
                                                                          passChangesDbL.data(), passChangesDbR.data(), samples);

    float deepestL = 0.0f, deepestR = 0.0f, sumL = 0.0f, sumR = 0.0f, sumOfLarger = 0.0f;

    for (size_t n = 0; n < (size_t) samples; ++n)
    {
        SCOPED_TRACE (n);
        const auto x = 0.1f * (float) (n + 1);
        const auto changeR = envelopesR[n] == envelopesL[n] ? changesDbL[n] : changesDbR[n];
        EXPECT_EQ (passChangesDbL[n], changesDbL[n]);
        EXPECT_EQ (passChangesDbR[n], changeR);
        EXPECT_EQ (left[n], x * gainsL[n] * 1.5f * drift);
        EXPECT_EQ (right[n], x * gainsL[n] * 2.0f * drift);
        EXPECT_EQ (rightOnItsOwn[n], x * gainsR[n] * 2.0f * drift);

        deepestL = std::min (deepestL, changesDbL[n]);
        deepestR = std::min (deepestR, changeR);
        sumL -= changesDbL[n];
        sumR -= changeR;
        sumOfLarger -= std::min (changesDbL[n], changeR);
    }

    EXPECT_LT (deepestL, -1.0f); // the block compresses
    EXPECT_EQ (totalsL.deepestDb, deepestL);
    EXPECT_EQ (totalsR.deepestDb, deepestR);
    EXPECT_NEAR (totalsL.sumDb, sumL, 1.0e-4f);
    EXPECT_EQ (totalsL.sumOfLargerDb, totalsL.sumDb);
    EXPECT_NEAR (totalsR.sumDb, sumR, 1.0e-4f);
    EXPECT_NEAR (totalsR.sumOfLargerDb, sumOfLarger, 1.0e-4f);

    // Past the block's end nothing is touched.
    EXPECT_EQ (left[7], 0.8f);
    EXPECT_EQ (right[7], 0.8f);
    EXPECT_EQ (rightOnItsOwn[7], 0.8f);
}

TEST (GainStage, EachSampleTakesItsGainDetailGainAndTheOutputDrift)
{
    constexpr int samples = 7; // a group of four and three on their own
    const float gainsL[samples] { 1.0f, 0.5f, 0.25f, 0.9f, 0.8f, 0.7f, 0.6f };
    const float gainsR[samples] { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f };
    const float detailDbL[samples] { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    const float detailDbR[samples] { 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f };
    constexpr float drift = 1.01f;

    // The block's last sample either on its own or the last of a group of four.
    for (const auto count : { samples, 4 })
    {
        for (const auto detailActive : { false, true })
        {
            SCOPED_TRACE (testing::Message() << count << " samples, detail " << detailActive);
            float left[samples], right[samples];
            for (int n = 0; n < samples; ++n)
                left[n] = right[n] = 0.1f * (float) (n + 1);

            const GainStage stage { gainsL, gainsR, detailActive ? detailDbL : nullptr, detailActive ? detailDbR : nullptr,
                                    1.5f, 2.0f, drift };
            const auto lastDetailGains = stage.process (left, right, count);

            for (int n = 0; n < samples; ++n)
            {
                SCOPED_TRACE (n);
                const auto x = 0.1f * (float) (n + 1);
                const auto detailL = detailActive ? std::pow (10.0f, detailDbL[n] / 20.0f) : 1.5f;
                const auto detailR = detailActive ? std::pow (10.0f, detailDbR[n] / 20.0f) : 2.0f;
                EXPECT_NEAR (left[n], n < count ? x * gainsL[n] * detailL * drift : x, 1.0e-6f);
                EXPECT_NEAR (right[n], n < count ? x * gainsR[n] * detailR * drift : x, 1.0e-6f);
            }

            // The last sample's detail gains, exactly as the detail stage takes them from its values.
            const auto last = (size_t) count - 1;
            const auto expected = detailActive ? detailGainFromDb (FloatLanes::of (detailDbL[last], detailDbR[last]))
                                               : FloatLanes::of (1.5f, 2.0f);
            EXPECT_EQ (lastDetailGains.left(), expected.left());
            EXPECT_EQ (lastDetailGains.right(), expected.right());
        }
    }

    // A mono block touches only its one channel, and its detail gains are the left ones.
    float mono[samples] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    const auto monoDetailGains = GainStage { gainsL, gainsR, nullptr, nullptr, 1.0f, 2.0f, 1.0f }.process (mono, nullptr, samples);
    for (int n = 0; n < samples; ++n)
        EXPECT_EQ (mono[n], gainsL[n]);
    EXPECT_EQ (monoDetailGains.right(), 1.0f);
}
