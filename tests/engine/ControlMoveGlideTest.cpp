// A control moved while audio plays must never click: every move, by a user
// or by automation, reaches the output as a glide. Each row moves one control
// at a block boundary while a steady tone plays, below and above the
// threshold, and the tone's level may change by no more than 3 dB from one
// half cycle to the next.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using kiro::test::EngineHarness;
namespace ids = kiro::ids;

namespace
{
constexpr double fs = 48000.0;
constexpr int halfCycle = 24; // of the 1 kHz tone at 48 kHz
constexpr int moveAt = 14336; // a boundary of both block sizes, about 0.3 s in
constexpr int measureFrom = 9600; // the start-up glides have settled by 0.2 s
constexpr int totalSamples = 28800;

struct ControlMove
{
    const char* name;
    const char* id;
    float from, to;
};

/** The largest change of the tone's level, in dB, between neighbouring half
    cycles of the left output around the move. */
float largestHalfCycleStepDb (const ControlMove& move, float amplitude, int blockSize)
{
    EngineHarness harness;
    harness.set (move.id, move.from);
    harness.prepare (fs, blockSize);

    auto buffer = kiro::test::makeSine (2, totalSamples, fs, 1000.0, amplitude);
    harness.process (buffer, blockSize, [&] (int start) { if (start == moveAt) harness.set (move.id, move.to); });

    auto largest = 0.0f;
    auto previousDb = kiro::test::toDb (kiro::test::peakOf (buffer, 0, measureFrom, measureFrom + halfCycle));

    for (int start = measureFrom + halfCycle; start + halfCycle <= totalSamples; start += halfCycle)
    {
        const auto levelDb = kiro::test::toDb (kiro::test::peakOf (buffer, 0, start, start + halfCycle));
        largest = std::max (largest, std::abs (levelDb - previousDb));
        previousDb = levelDb;
    }

    return largest;
}
} // namespace

TEST (ControlMoves, EveryControlMovedUnderASteadyToneGlides)
{
    // The output filters move only below or above the tone: a filter swept
    // across a tone changes its level quickly by design.
    const ControlMove moves[] {
        { "bypass on", ids::bypassOn, 0.0f, 1.0f },
        { "bypass off", ids::bypassOn, 1.0f, 0.0f },
        { "input up", ids::inputGain, 0.0f, 12.0f },
        { "output down", ids::outputGain, 0.0f, -12.0f },
        { "threshold down", ids::threshold, -18.0f, -40.0f },
        { "release longer", ids::releaseMs, 100.0f, 1500.0f },
        { "automatic release on", ids::autoRelease, 0.0f, 1.0f },
        { "automatic release off", ids::autoRelease, 1.0f, 0.0f },
        { "soft knee", ids::kneeHard, 0.0f, 1.0f },
        { "rms detector", ids::detectorPeak, 1.0f, 0.0f },
        { "auto gain on", ids::autoGainOn, 0.0f, 1.0f },
        { "dual mono on", ids::dualMono, 0.0f, 1.0f },
        { "mix to dry", ids::mix, 1.0f, 0.0f },
        { "type three to zero", ids::mode, 0.0f, 3.0f },
        { "limiter safe to aggro", ids::safeMode, 1.0f, 2.0f },
        { "limiter safe to off", ids::safeMode, 1.0f, 0.0f },
        { "side-chain high-pass on", ids::scHpf, 0.0f, 241.0f },
        { "output high-pass on below the tone", ids::outputHpf, 0.0f, 200.0f },
        { "output low-pass on above the tone", ids::outputLpf, 20001.0f, 10000.0f },
        { "depth up", ids::depth, 0.0f, 24.0f },
        { "tone up", ids::tilt, 0.0f, 12.0f },
        { "clarity up", ids::clarity, 0.0f, 12.0f },
        { "drive on", ids::drive, 0.0f, 1.0f },
        { "drive off", ids::drive, 1.0f, 0.0f },
        { "detail on", ids::detail, 0.0f, 10.0f },
        { "detail off", ids::detail, 10.0f, 0.0f },
        { "detail halved", ids::detail, 10.0f, 5.0f },
        { "transformer off", ids::trafoOn, 1.0f, 0.0f },
        { "transformer on", ids::trafoOn, 0.0f, 1.0f },
    };

    const struct
    {
        const char* name;
        float amplitude;
    } tones[] { { "quiet tone", 0.004f }, { "loud tone", 0.5f } }; // -48 and -6 dBFS; the threshold is -18 dB

    for (const auto& move : moves)
        for (const auto& tone : tones)
            for (const auto blockSize : { 32, 512 })
            {
                SCOPED_TRACE (std::string (move.name) + ", " + tone.name + ", block " + std::to_string (blockSize));
                EXPECT_LE (largestHalfCycleStepDb (move, tone.amplitude, blockSize), 3.0f);
            }
}

TEST (ControlMoves, ADetailBoostStandingWhenDetailReachesZeroReleasesToNothing)
{
    // The boost outlives the control's 25 ms ramp and then settles with a
    // 20 ms time constant; 400 ms after the move the stage has come to rest
    // and the output is what it would be had Detail never been up.
    for (const auto blockSize : { 32, 512 })
    {
        SCOPED_TRACE (blockSize);
        const auto samples = moveAt + 24000;
        const auto render = [blockSize, samples] (float detailBefore)
        {
            EngineHarness harness;
            harness.set (ids::detail, detailBefore);
            harness.prepare (fs, blockSize);
            auto buffer = kiro::test::makeSine (2, samples, fs, 1000.0, 0.004f);
            harness.process (buffer, blockSize, [&] (int start) { if (start == moveAt) harness.set (ids::detail, 0.0f); });
            return buffer;
        };

        const auto boosted = render (10.0f);
        const auto plain = render (0.0f);
        EXPECT_GT (kiro::test::peakOf (boosted, 0, moveAt - 480, moveAt), 2.0f * kiro::test::peakOf (plain, 0, moveAt - 480, moveAt));

        for (int ch = 0; ch < 2; ++ch)
            for (int n = moveAt + 19200; n < samples; ++n)
                ASSERT_EQ (boosted.getSample (ch, n), plain.getSample (ch, n)) << "channel " << ch << ", sample " << n;
    }
}
