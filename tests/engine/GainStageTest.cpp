/*
 * BlockGainComputer and GainStage are checked against the one-lane curve from GainCurve.h and
 * against sums written out by hand. The computer takes an envelope or a known dB level per sample
 * and threshold and hard-blend controls that ramp or hold. It writes a linear gain and a dB change
 * per sample and returns the block's totals. takeFirstWhereEnvelopesAgree then lets a right
 * channel take the left's change wherever the envelopes match. GainStage multiplies each sample by
 * its gain, its detail gain and the drift. Blocks of 7 and 203 samples leave a partial tail after
 * the groups of four.
 */
#include "GainCurve.h"

#include "engine/BlockGainComputer.h"
#include "engine/DetailStage.h"
#include "engine/GainStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace kiro::engine;
using namespace kiro::test;

TEST (BlockGainComputer, EverySampleGetsTheCurvesGainAndNothingPastTheBlockIsTouched)
{
    // Seven samples: one group of four and a last group of three.
    std::array<float, 8> envelopes { 0.01f, 0.1f, 0.3f, 0.5f, 1.0f, 2.0f, 0.25f, -1.0f };
    // Only seven samples are passed, so the eighth threshold and blend never reach the curve; any
    // output at index 7 would mean the computer ran past its count.
    std::array<float, 8> thresholdsDb { -18.0f, -18.0f, -30.0f, -30.0f, -10.0f, -10.0f, -40.0f, -1.0f };
    std::array<float, 8> hardBlends { 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, -1.0f };

    // Two of the four types are enough here; the next test sweeps all four.
    for (const auto type : { 0, 3 })
    {
        SCOPED_TRACE (type);
        std::array<float, 8> gains {}, changesDb {};
        gains[7] = changesDb[7] = 123.0f;
        // The envelope pointer is given and the level pointer is null, so the computer works the
        // levels out from the envelopes itself.
        BlockGainComputer { { thresholdsDb.data(), 0.0f }, { hardBlends.data(), 0.0f }, type }
            .process (envelopes.data(), nullptr, gains.data(), changesDb.data(), 7);

        for (size_t n = 0; n < 7; ++n)
        {
            SCOPED_TRACE (n);
            // The wide form may fuse a multiply and an add where the one-value form rounds twice.
            EXPECT_FLOAT_EQ (gains[n], gainFor (envelopes[n], thresholdsDb[n], type, hardBlends[n]));
            // The reference level here is plain 20 log10, not gainComputerLevelDb, so the dB
            // change is only held to within 1e-3 dB.
            EXPECT_NEAR (changesDb[n], gainChangeDb (20.0f * std::log10 (envelopes[n]), thresholdsDb[n], type, hardBlends[n]), 1.0e-3f);
        }

        EXPECT_EQ (gains[7], 123.0f);
        EXPECT_EQ (changesDb[7], 123.0f);
    }
}

TEST (BlockGainComputer, SteadySettingsAndKnownLevelsGiveWhatPerSampleSettingsAndEnvelopesGive)
{
    // Levels from far below the knee to deep compression, four samples at a time and a partial rest.
    constexpr int samples = 203;
    std::array<float, samples> envelopes {}, levelsDb {}, thresholdsDb {}, hardBlends {}, gains {}, changesDb {},
        steadyGains {}, steadyChangesDb {}, knownGains {}, knownChangesDb {};

    for (int n = 0; n < samples; ++n)
    {
        // Levels climb 0.35 dB a sample from -70 dB: sample 202 sits at -70 + 70.7 = +0.7 dB.
        envelopes[(size_t) n] = std::pow (10.0f, (-70.0f + 0.35f * (float) n) / 20.0f);
        levelsDb[(size_t) n] = gainComputerLevelDb (FloatLanes::all (envelopes[(size_t) n])).left();
    }

    for (const auto type : { 0, 1, 2, 3 })
    {
        for (const auto hardBlend : { 1.0f, 0.4f, 0.0f })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " blend " << hardBlend);
            thresholdsDb.fill (-24.0f);
            hardBlends.fill (hardBlend);
            BlockGainComputer { { thresholdsDb.data(), 0.0f }, { hardBlends.data(), 0.0f }, type }
                .process (envelopes.data(), nullptr, gains.data(), changesDb.data(), samples);

            // The same threshold and blend, given as steady values rather than as arrays filled
            // with one number.
            const BlockGainComputer steady { BlockRamp::steady (-24.0f), BlockRamp::steady (hardBlend), type };
            steady.process (envelopes.data(), nullptr, steadyGains.data(), steadyChangesDb.data(), samples);
            // A null envelope pointer with a levels array makes the computer skip the
            // envelope-to-dB step.
            steady.process (nullptr, levelsDb.data(), knownGains.data(), knownChangesDb.data(), samples);

            for (size_t n = 0; n < (size_t) samples; ++n)
            {
                // The wide form may fuse a multiply and an add differently in the two.
                ASSERT_FLOAT_EQ (steadyGains[n], gains[n]) << n;
                ASSERT_FLOAT_EQ (steadyChangesDb[n], changesDb[n]) << n;
                ASSERT_EQ (knownGains[n], steadyGains[n]) << n;
                ASSERT_EQ (knownChangesDb[n], steadyChangesDb[n]) << n;
            }

            // The last sample is about 24.7 dB over the -24 dB threshold, so its gain falls below
            // half.
            EXPECT_LT (gains[samples - 1], 0.5f); // the levels reached deep compression
        }
    }
}

TEST (BlockGainComputer, TotalsOfOneChannelAndOfAPairWhoseEnvelopesAgreeInPlaces)
{
    // Seven samples: the last three past a group of four. The right envelopes
    // agree with the left ones in samples 0, 2 and 5.
    constexpr int samples = 7;
    const std::array<float, samples> envelopesL { 0.9f, 0.05f, 0.6f, 1.5f, 0.3f, 0.8f, 0.02f };
    const std::array<float, samples> envelopesR { 0.9f, 0.4f, 0.6f, 0.1f, 0.7f, 0.8f, 1.2f };
    std::array<float, samples> gainsL {}, gainsR {}, changesDbL {}, changesDbR {};
    // One steady computer, threshold -20 dB and blend 0.5, serves both channels.
    const BlockGainComputer computer { BlockRamp::steady (-20.0f), BlockRamp::steady (0.5f), 0 };

    const auto totalsL = computer.process (envelopesL.data(), nullptr, gainsL.data(), changesDbL.data(), samples);
    // The left changes are copied before takeFirstWhereEnvelopesAgree rewrites the right array, so
    // the checks below can tell own changes from taken ones.
    const auto ownChangesDbL = changesDbL;
    const auto ownTotalsR = computer.process (envelopesR.data(), nullptr, gainsR.data(), changesDbR.data(), samples);
    const auto ownChangesDbR = changesDbR;
    // Over a single channel the deeper of the two changes is its own, so the two sums coincide.
    EXPECT_EQ (ownTotalsR.sumOfLargerDb, ownTotalsR.sumDb);
    const auto totalsR = BlockGainComputer::takeFirstWhereEnvelopesAgree (envelopesL.data(), envelopesR.data(),
                                                                          changesDbL.data(), changesDbR.data(), samples);

    // Starting the expected deepest at zero means a block without reduction reports 0 dB.
    float deepestL = 0.0f, deepestR = 0.0f, sumL = 0.0f, sumR = 0.0f, sumOfLarger = 0.0f;

    for (size_t n = 0; n < (size_t) samples; ++n)
    {
        SCOPED_TRACE (n);
        // Samples 0, 2 and 5 take the left change; the others keep the right channel's own.
        const auto changeR = envelopesR[n] == envelopesL[n] ? ownChangesDbL[n] : ownChangesDbR[n];
        EXPECT_EQ (changesDbL[n], ownChangesDbL[n]);
        EXPECT_EQ (changesDbR[n], changeR);

        deepestL = std::min (deepestL, ownChangesDbL[n]);
        deepestR = std::min (deepestR, changeR);
        // The totals sum negated changes, so reduction counts as positive.
        sumL -= ownChangesDbL[n];
        sumR -= changeR;
        // std::min picks the more negative change of the pair, the deeper reduction.
        sumOfLarger -= std::min (ownChangesDbL[n], changeR);
    }

    EXPECT_LT (deepestL, -1.0f); // the block compresses
    EXPECT_EQ (totalsL.deepestDb, deepestL);
    EXPECT_EQ (totalsR.deepestDb, deepestR);
    EXPECT_NEAR (totalsL.sumDb, sumL, 1.0e-4f);
    EXPECT_EQ (totalsL.sumOfLargerDb, totalsL.sumDb);
    EXPECT_NEAR (totalsR.sumDb, sumR, 1.0e-4f);
    EXPECT_NEAR (totalsR.sumOfLargerDb, sumOfLarger, 1.0e-4f);
}

TEST (GainStage, EachSampleTakesItsGainDetailGainAndTheOutputDrift)
{
    constexpr int samples = 7; // a group of four and three on their own
    const float gains[samples] { 1.0f, 0.5f, 0.25f, 0.9f, 0.8f, 0.7f, 0.6f };
    const float detailDb[samples] { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    constexpr float drift = 1.01f;

    // A count of 4 stops after the first group, so samples 4 to 6 must come back untouched.
    for (const auto count : { samples, 4 })
    {
        for (const auto detailActive : { false, true })
        {
            SCOPED_TRACE (testing::Message() << count << " samples, detail " << detailActive);
            float channel[samples];
            for (int n = 0; n < samples; ++n)
                channel[n] = 0.1f * (float) (n + 1);

            GainStage::process ({ channel, gains, detailActive ? detailDb : nullptr, 1.5f }, {}, count, drift);

            for (int n = 0; n < samples; ++n)
            {
                SCOPED_TRACE (n);
                const auto x = 0.1f * (float) (n + 1);
                // Detail is given in dB and applied as a linear factor: 6 dB becomes about 1.995.
                const auto detail = detailActive ? std::pow (10.0f, detailDb[n] / 20.0f) : 1.5f;
                // Samples at or past the count must keep their input value x.
                EXPECT_NEAR (channel[n], n < count ? x * gains[n] * detail * drift : x, 1.0e-6f);
            }
        }
    }
}
