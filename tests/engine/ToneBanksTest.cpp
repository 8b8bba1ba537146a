#include "engine/ToneBanks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using kiro::engine::ToneBanks;
using kiro::engine::ToneSettings;

namespace
{
constexpr double fs = 48000.0;
constexpr ToneSettings flat { 0.0f, 0.0f, 0.0f };

/** One sample through the banks, as a mono block. */
float processOne (ToneBanks& banks, float x)
{
    banks.process (&x, nullptr, 1);
    return x;
}

/** One block as the engine runs it: the check, then the samples. */
void runBlock (ToneBanks& banks, const ToneSettings& settings, int samples, double hz = 1000.0, juce::int64 start = 0)
{
    banks.check (settings);

    for (int n = 0; n < samples; ++n)
    {
        const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + n) / fs);
        processOne (banks, x);
    }
}

/** Gain in dB of the banks at one frequency, over the second half of a second. */
double measuredGainDb (ToneBanks& banks, double hz)
{
    double inputPower = 0.0, outputPower = 0.0;

    for (int n = 0; n < (int) fs; ++n)
    {
        const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / fs);
        const auto y = processOne (banks, x);

        if (n >= (int) fs / 2)
        {
            inputPower += (double) x * (double) x;
            outputPower += (double) y * (double) y;
        }
    }

    return 10.0 * std::log10 (outputPower / inputPower);
}

/** Gain in dB of a settled bank at one frequency. */
double gainDbAt (const ToneSettings& settings, double hz)
{
    ToneBanks banks;
    banks.prepare (fs, settings);
    return measuredGainDb (banks, hz);
}
} // namespace

TEST (ToneBanks, GainsAtTheShelfFrequencies)
{
    struct Case
    {
        const char* name;
        ToneSettings settings;
        double hz;
        double gainDb;
    };

    const Case cases[] {
        { "depth +12 at 110 Hz", { 0.0f, 0.0f, 12.0f }, 110.0, 6.0 },
        { "depth -24 at 110 Hz", { 0.0f, 0.0f, -24.0f }, 110.0, -12.0 },
        { "depth +12 at 20 Hz", { 0.0f, 0.0f, 12.0f }, 20.0, 11.982 },
        { "tilt +12 pivots at 550 Hz", { 12.0f, 0.0f, 0.0f }, 550.0, 0.0 },
        { "tilt +12 at 40 Hz", { 12.0f, 0.0f, 0.0f }, 40.0, -5.958 },
        { "tilt +12 at 15 kHz", { 12.0f, 0.0f, 0.0f }, 15000.0, 5.995 },
        { "tilt -12 at 40 Hz", { -12.0f, 0.0f, 0.0f }, 40.0, 5.958 },
        { "clarity +12 at 3 kHz", { 0.0f, 12.0f, 0.0f }, 3000.0, 6.0 },
        { "clarity -12 at 3 kHz", { 0.0f, -12.0f, 0.0f }, 3000.0, -6.0 },
        { "all three at 1 kHz", { 6.0f, -6.0f, 6.0f }, 1000.0, 1.236 },
        { "flat", flat, 1000.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (gainDbAt (c.settings, c.hz), c.gainDb, 0.01);
    }
}

TEST (ToneBanks, ThreeMovesWithinACrossfadeGiveOneCrossfadeAndOnePendingDesign)
{
    ToneBanks banks;
    banks.prepare (fs, flat);

    // Nothing designed yet: the first block always designs and crossfades.
    runBlock (banks, flat, 256);
    EXPECT_TRUE (banks.isCrossfading());
    runBlock (banks, flat, 2000);
    ASSERT_FALSE (banks.isCrossfading());

    const auto designsBefore = banks.getDesignCount();
    const ToneSettings moves[] { { 3.0f, 0.0f, 0.0f }, { 6.0f, 2.0f, 0.0f }, { 9.0f, 4.0f, -6.0f } };
    juce::int64 position = 0;

    // Blocks of 256 samples: the three moves fall within 16 ms.
    for (const auto& move : moves)
    {
        runBlock (banks, move, 256, 1000.0, position);
        position += 256;
        EXPECT_TRUE (banks.isCrossfading());
    }

    EXPECT_EQ (banks.getDesignCount(), designsBefore + 1);
    EXPECT_TRUE (banks.isPending());

    // The crossfade ends after 1200 samples; the next block designs the last move.
    runBlock (banks, moves[2], 1200 - 3 * 256, 1000.0, position);
    EXPECT_FALSE (banks.isCrossfading());
    runBlock (banks, moves[2], 256);
    EXPECT_EQ (banks.getDesignCount(), designsBefore + 2);
    EXPECT_FALSE (banks.isPending());
    EXPECT_TRUE (banks.isCrossfading());
    EXPECT_EQ (banks.getLastDesigned().clarityDb, 4.0f);
}

TEST (ToneBanks, TheLatestMoveWinsWhenItArrivesJustAsACrossfadeEnds)
{
    // A move waits during a crossfade; the crossfade ends with the samples of
    // a block, and the next block brings another move. That one is designed
    // at once, and the earlier one, which it replaced, is never designed.
    const ToneSettings earlier { 0.0f, 12.0f, 0.0f };
    const ToneSettings latest { 0.0f, -12.0f, 0.0f };
    const auto hz = 3000.0;

    ToneBanks banks;
    banks.prepare (fs, flat);
    runBlock (banks, flat, 256, hz);      // the first block designs and crossfades
    runBlock (banks, earlier, 1200, hz);  // waits; the crossfade ends in this block
    ASSERT_FALSE (banks.isCrossfading());
    runBlock (banks, latest, 256, hz);
    runBlock (banks, latest, 2000, hz);

    banks.check (latest);
    EXPECT_NEAR (measuredGainDb (banks, hz), gainDbAt (latest, hz), 0.01);
}

TEST (ToneBanks, AMoveGlidesWithoutAStepInTheOutput)
{
    // A 100 Hz sine through a depth move from -24 to +24 dB: the output's
    // largest sample-to-sample change stays within that of the louder,
    // settled output; switching banks outright would jump by about its peak.
    const ToneSettings low { 0.0f, 0.0f, -24.0f };
    const ToneSettings high { 0.0f, 0.0f, 24.0f };
    const auto hz = 100.0;

    ToneBanks banks;
    banks.prepare (fs, low);
    const auto samples = (int) (0.4 * fs);
    const auto moveAt = samples / 2 + 123;
    float previous = 0.0f;
    float largestStepBefore = 0.0f, largestStepDuring = 0.0f, largestStepAfter = 0.0f;

    for (int n = 0; n < samples; ++n)
    {
        if (n % 64 == 0 || n == moveAt)
            banks.check (n < moveAt ? low : high);

        const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / fs);
        const auto y = processOne (banks, x);
        const auto step = std::abs (y - previous);
        previous = y;

        if (n > 4000 && n < moveAt)
            largestStepBefore = std::max (largestStepBefore, step);
        else if (n >= moveAt && n < moveAt + 1300)
            largestStepDuring = std::max (largestStepDuring, step);
        else if (n > moveAt + 6000)
            largestStepAfter = std::max (largestStepAfter, step);
    }

    EXPECT_GT (largestStepAfter, 5.0f * largestStepBefore);
    EXPECT_LE (largestStepDuring, largestStepAfter * 1.05f);
}

TEST (ToneBanks, BlocksGiveWhatTheirSamplesOneAtATimeGive)
{
    // Every band count of a settled bank, a crossfade, and a mono block,
    // whose one channel runs in both lanes.
    const ToneSettings settings[] { { 0.0f, 0.0f, 0.0f }, { 0.0f, 3.0f, 0.0f }, { 0.0f, 3.0f, -6.0f },
                                    { -4.0f, 0.0f, 5.0f }, { -4.0f, 3.0f, 5.0f } };

    for (const auto stereo : { true, false })
    {
        for (const auto& setting : settings)
        {
            SCOPED_TRACE (testing::Message() << "stereo " << stereo << ", tilt " << setting.tiltDb << ", clarity "
                                             << setting.clarityDb << ", depth " << setting.depthDb);
            ToneBanks byBlock, bySample;
            byBlock.prepare (fs, flat);
            bySample.prepare (fs, flat);

            // 25 ms crossfades: blocks 0 to 11 and 14 to 25 fade, the others run one bank.
            for (int block = 0; block < 30; ++block)
            {
                std::vector<float> left (100), right (100);
                for (int n = 0; n < 100; ++n)
                {
                    left[(size_t) n] = (float) std::sin (0.05 * (block * 100 + n));
                    right[(size_t) n] = (float) std::cos (0.31 * (block * 100 + n));
                }

                auto sampleLeft = left, sampleRight = right;
                const auto& now = block < 14 ? flat : setting;
                byBlock.check (now);
                bySample.check (now);
                byBlock.process (left.data(), stereo ? right.data() : nullptr, 100);

                for (int n = 0; n < 100; ++n)
                {
                    bySample.process (sampleLeft.data() + n, stereo ? sampleRight.data() + n : nullptr, 1);
                    ASSERT_EQ (left[(size_t) n], sampleLeft[(size_t) n]) << "block " << block << ", sample " << n;
                    if (stereo)
                    {
                        ASSERT_EQ (right[(size_t) n], sampleRight[(size_t) n]) << "block " << block << ", sample " << n;
                    }
                }
            }
        }
    }
}
