/*
 * Tests EnvelopeStage on its manual-release path by feeding it one sample at a time through two
 * small local structs that supply fixed detector levels and settings. run repeats step for a
 * number of samples and returns the last pair of envelopes. The tests compare that pair with the
 * expected level for each channel linking mode, after silence, after reset and across a switch of
 * linking.
 */
#include "engine/EngineMath.h"
#include "engine/EnvelopeStage.h"

#include <gtest/gtest.h>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0;

/** A manual-release step with the given detector levels. */
EnvelopeStage::Input manualInput (float levelL, float levelR)
{
    // Value-initialised, so any field not set here starts at zero.
    EnvelopeStage::Input in {};
    in.detector.levelL = levelL;
    in.detector.levelR = levelR;
    in.detector.releaseMs = 100.0f;
    in.thresholdDb = -18.0f;
    // A 1 ms attack at 48 kHz, so 100 ms of steady input settles the envelope on the level.
    in.attackCoefficient = expCoefficient (fs, 1.0);
    return in;
}

/** One manual-release sample through the stage's pass, with the input's own settings. */
Stereo step (EnvelopeStage& stage, const EnvelopeStage::Input& in, ChannelLinking linking)
{
    // Returns the same detector values for every sample, and ignores the envelopes the stage
    // passes back.
    struct One
    {
        const EnvelopeStage::Input& input;
        AutoRelease::Input at (int, float, float, float) const noexcept { return input.detector; }
        void followEnvelopes (int, Stereo) const noexcept {}
    } one { in };

    // Supplies a constant threshold, release time and attack coefficient, and a peak blend of 1.
    struct Settings
    {
        const EnvelopeStage::Input& input;
        float thresholdDb (int) const noexcept { return input.thresholdDb; }
        float nextReleaseMs() const noexcept { return input.detector.releaseMs; }
        float peakBlend (int) const noexcept { return 1.0f; }
        float attackCoefficient (float) const noexcept { return input.attackCoefficient; }
    } settings { in };

    float left = 0.0f, right = 0.0f;
    // Runs the stage for a single sample; left and right receive the two envelopes that step
    // returns.
    stage.process (one, settings, linking, false, &left, &right, 0, 1);
    return Stereo::of (left, right);
}

Stereo run (EnvelopeStage& stage, const EnvelopeStage::Input& in, ChannelLinking linking, int samples)
{
    // Starting from current() means a count of zero returns the stage's present envelopes.
    auto envelopes = stage.current();
    for (int n = 0; n < samples; ++n)
        envelopes = step (stage, in, linking);
    return envelopes;
}
} // namespace

TEST (EnvelopeStage, ManualEnvelopesFollowTheLinking)
{
    struct Case
    {
        const char* name;
        ChannelLinking linking;
        float expectedL, expectedR;
    };

    const Case cases[] {
        { "linked: both follow the louder channel", ChannelLinking::linked, 0.5f, 0.5f },
        { "dual mono: each its own", ChannelLinking::dualMono, 0.5f, 0.1f },
        { "mono: R copies L", ChannelLinking::mono, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EnvelopeStage stage;
        stage.prepare (fs);
        // (int) fs / 10 is 4800 samples, i.e. 100 ms: with levels 0.5 and 0.1, linked and mono
        // give 0.5 on both sides, while dual mono keeps 0.1 on the right.
        const auto envelopes = run (stage, manualInput (0.5f, 0.1f), c.linking, (int) fs / 10);
        EXPECT_NEAR (envelopes.left(), c.expectedL, 1.0e-3f);
        EXPECT_NEAR (envelopes.right(), c.expectedR, 1.0e-3f);
    }
}

TEST (EnvelopeStage, SilenceReleasesToTheFloorAndResetClears)
{
    EnvelopeStage stage;
    stage.prepare (fs);
    run (stage, manualInput (0.5f, 0.5f), ChannelLinking::dualMono, 4800);

    // Ten seconds of silence with a 100 ms release decays to envelopeFloor and stops there instead
    // of reaching zero.
    const auto released = run (stage, manualInput (0.0f, 0.0f), ChannelLinking::dualMono, (int) fs * 10);
    EXPECT_EQ (released.left(), envelopeFloor);
    EXPECT_EQ (released.right(), envelopeFloor);

    run (stage, manualInput (0.5f, 0.5f), ChannelLinking::dualMono, 4800);
    // reset clears the envelopes to 0, below the floor at which release stops.
    stage.reset();
    EXPECT_EQ (stage.current().left(), 0.0f);
    EXPECT_TRUE (stage.isFinite());
}

TEST (EnvelopeStage, SwitchingToLinkedStartsBothChannelsFromTheLouder)
{
    EnvelopeStage stage;
    stage.prepare (fs);
    run (stage, manualInput (0.5f, 0.1f), ChannelLinking::dualMono, 4800);

    // Switching from dual mono to linked copies the louder envelope, 0.5, to both channels.
    stage.switchLinking (false, true);
    EXPECT_EQ (stage.current().left(), stage.current().right());
    EXPECT_NEAR (stage.current().left(), 0.5f, 1.0e-3f);

    // To dual mono the envelopes carry on as they are.
    run (stage, manualInput (0.5f, 0.1f), ChannelLinking::dualMono, 1);
    const auto before = stage.current();
    // Switching back to dual mono leaves both envelopes exactly as they were.
    stage.switchLinking (true, true);
    EXPECT_EQ (stage.current().left(), before.left());
    EXPECT_EQ (stage.current().right(), before.right());
}
