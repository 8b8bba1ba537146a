#include "engine/AutoRelease.h"
#include "engine/AutomaticReleaseStep.h"
#include "engine/BlockGainComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0;

/** A programme of fixed values, as a table gives them. */
struct FixedProgramme
{
    float attack = 1.0f;
    float floor = 0.0f;
    int holdSamples = 0;
    int shortestSecondHoldCap = 0;
    float stage1 = 1.0f;
    float stage3 = 1.0f;
    float ratio = 1.0f;

    float transientRatio() const noexcept { return ratio; }
    std::pair<float, float> releaseFractions() const noexcept { return { 0.3f, 0.2f }; }
    std::pair<float, float> releaseCoefficients (float) const noexcept { return { stage1, stage3 }; }
};

FixedProgramme coefficients (int holdSamples, float ratio = 1.0f)
{
    FixedProgramme c;
    c.attack = 0.99f;
    c.stage1 = 0.999f;
    c.stage3 = 0.9999f;
    c.floor = 0.9f;
    c.ratio = ratio;
    c.holdSamples = holdSamples;
    return c;
}
} // namespace

TEST (AutomaticReleaseStep, AnAttackArmsTheHoldAndTheCappedSecondHold)
{
    struct Case
    {
        const char* name;
        int hold;
        float ratio;
        int secondHold;
    };

    const Case cases[] {
        { "hold 5: an eighth is 0, so 1", 5, 1.0f, 1 },
        { "no hold: still 1", 0, 1.0f, 1 },
        { "hold 80: an eighth under the cap", 80, 1.0f, 10 },
        { "long hold, steady: capped at 8 ms", 8000, 1.0f, 384 },
        { "long hold, rising: capped at 4 ms", 8000, 0.0f, 192 },
        { "an eighth at the shortest cap, rising", 1536, 0.0f, 192 },
        { "an eighth just above the shortest cap, rising", 1544, 0.0f, 192 },
        { "an eighth just above the shortest cap, steady", 1544, 1.0f, 193 },
    };

    // With the shortest cap known (192 samples at 48 kHz) or not, the same holds.
    for (const auto shortestCap : { 0, 192 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            ReleaseStages stages;
            stages.stage = 3;
            stages.stageCounter = 7;
            auto k = coefficients (c.hold, c.ratio);
            k.shortestSecondHoldCap = shortestCap;
            const auto envelope = automaticReleaseStep (0.5f, 0.1f, stages, k, fs, 100.0f);

            EXPECT_GT (envelope, 0.1f);
            EXPECT_EQ (stages.holdCounter, c.hold);
            EXPECT_EQ (stages.secondHoldCounter, c.secondHold);
            EXPECT_EQ (stages.stage, 0);
            EXPECT_EQ (stages.stageCounter, 0);
        }
    }
}

TEST (AutomaticReleaseStep, AttackGrowsWithTheJumpButStopsAtTheLevel)
{
    ReleaseStages stages;
    auto c = coefficients (0);
    c.attack = 0.9f;

    // A jump of 0.5: the step factor is 0.1 + 1.8 x 0.5 = 1, the plain one-pole.
    EXPECT_NEAR (automaticReleaseStep (0.5f, 0.0f, stages, c, fs, 100.0f), 0.5f - 0.9f * 0.5f, 1.0e-6);

    // A jump of 9.9 with a fast attack would overshoot; it lands on the level.
    c.attack = 0.5f;
    EXPECT_EQ (automaticReleaseStep (10.0f, 0.1f, stages, c, fs, 100.0f), 10.0f);
}

TEST (AutomaticReleaseStep, HoldsThenReleasesThroughThreeStages)
{
    ReleaseStages stages;
    auto c = coefficients (16);
    c.attack = 0.0f; // lands on the level at once
    auto envelope = automaticReleaseStep (1.0f, 0.0f, stages, c, fs, 100.0f);
    ASSERT_EQ (envelope, 1.0f);

    // Hold 16 and second hold 2: the envelope stays.
    for (int n = 0; n < 18; ++n)
        envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    EXPECT_EQ (envelope, 1.0f);
    EXPECT_EQ (stages.stage, 0);

    // Stage 1 (30 ms of the 100 ms release): the stage-1 coefficient, as it is slower than the floor.
    envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    EXPECT_EQ (stages.stage1Length, 1440);
    EXPECT_EQ (stages.stage2Length, 960);
    EXPECT_FLOAT_EQ (envelope, 0.999f);

    for (int n = 1; n < 1440; ++n)
        envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    ASSERT_EQ (stages.stage, 2);

    // Stage 2 is a quarter as fast as stage 3; the blend is 0.45 at r = 1.
    const auto late = (1.0f - 0.45f) * (1.0f - c.stage3);
    auto before = envelope;
    envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    EXPECT_FLOAT_EQ (envelope / before, 1.0f - 0.25f * late);

    for (int n = 1; n < 960; ++n)
        envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    ASSERT_EQ (stages.stage, 3);

    before = envelope;
    envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    EXPECT_FLOAT_EQ (envelope / before, 1.0f - late);

    for (int n = 0; n < 100000; ++n)
        envelope = automaticReleaseStep (0.0f, envelope, stages, c, fs, 100.0f);
    EXPECT_EQ (stages.stage, 3); // until the next attack
}

TEST (AutomaticReleaseStep, NeverReleasesFasterThanTheFloor)
{
    ReleaseStages stages;
    auto c = coefficients (0);
    c.stage1 = 0.5f; // far faster than the floor
    c.floor = 0.99f;
    stages.secondHoldCounter = 0;

    EXPECT_FLOAT_EQ (automaticReleaseStep (0.0f, 1.0f, stages, c, fs, 100.0f), 0.99f);
    EXPECT_FLOAT_EQ (automaticReleaseStep (0.5f, 1.0f, stages, c, fs, 100.0f), 0.5f + 0.99f * 0.5f);
}

namespace
{
/** One sample of the envelopes, a run of its own. */
void processSample (AutoRelease& release, EnvelopeState& envelopes, const AutoRelease::Input& in, ChannelLinking linking)
{
    release.process (envelopes, in, linking);
    release.endRun();
}

/** An automatic release whose detectors were updated once from silence (rule 1 at l = 0, g = 0:
    attack 10 ms, stage 1 65 ms, stage 3 520 ms, hold 3 ms), run with one linking. */
struct PreparedAutoRelease
{
    explicit PreparedAutoRelease (ChannelLinking runLinking) : linking (runLinking)
    {
        release.prepare (fs);
        release.updateDetectors (0, linking);
    }

    void run (int samples, float level, float sidechain, float levelR = -1.0f)
    {
        for (int n = 0; n < samples; ++n)
        {
            const auto right = levelR < 0.0f ? level : levelR;
            processSample (release, envelopes,
                           { level, right, sidechain, sidechain, std::abs (sidechain), std::abs (sidechain), 10.0f }, linking);
        }
    }

    ChannelLinking linking;
    AutoRelease release;
    EnvelopeState envelopes;
};
} // namespace

TEST (AutoRelease, MonoKeepsTheRightEnvelopeOnTheLeftAndLinkedMovesAllThree)
{
    PreparedAutoRelease mono { ChannelLinking::mono };
    mono.run (2000, 0.5f, 0.5f, 0.1f);
    EXPECT_GT (mono.envelopes.envelope[0], 0.3f);
    EXPECT_EQ (mono.envelopes.envelope[1], mono.envelopes.envelope[0]);

    PreparedAutoRelease linked { ChannelLinking::linked };
    linked.run (2000, 0.1f, 0.5f, 0.5f);
    EXPECT_GT (linked.envelopes.linkedEnvelope, 0.3f); // the louder channel leads
    EXPECT_EQ (linked.envelopes.envelope[0], linked.envelopes.linkedEnvelope);
    EXPECT_EQ (linked.envelopes.envelope[1], linked.envelopes.linkedEnvelope);

    PreparedAutoRelease dual { ChannelLinking::dualMono };
    dual.run (2000, 0.1f, 0.5f, 0.5f);
    EXPECT_LT (dual.envelopes.envelope[0], 0.11f);
    EXPECT_GT (dual.envelopes.envelope[1], 0.3f);
}

// The update works out only the results its linking reads; a switch of
// linking inside the block reads the others, as the update gave them.
TEST (AutoRelease, ASwitchOfLinkingReadsTheResultsOfTheBlocksUpdate)
{
    PreparedAutoRelease dualFromTheStart { ChannelLinking::dualMono };
    PreparedAutoRelease switched { ChannelLinking::linked };
    switched.linking = ChannelLinking::dualMono;

    for (auto* release : { &dualFromTheStart, &switched })
    {
        release->release.restartDetectors (0.0f, 0.0f, true);
        release->run (2000, 0.1f, 0.5f, 0.5f);
    }

    EXPECT_GT (switched.envelopes.envelope[1], 0.3f);
    EXPECT_EQ (switched.envelopes.envelope[0], dualFromTheStart.envelopes.envelope[0]);
    EXPECT_EQ (switched.envelopes.envelope[1], dualFromTheStart.envelopes.envelope[1]);
}

// A steady side-chain (r near 1) slows the late stages: the blend rises to 0.45
// and kSlow lifts the stage-3 coefficient 30.8 % of the way to 1. With a silent
// side-chain (r = 0) neither applies.
TEST (AutoRelease, ASteadySideChainReleasesTheLateStagesMoreSlowly)
{
    const auto stage3Decay = [] (float sidechain)
    {
        PreparedAutoRelease release { ChannelLinking::mono };
        release.run (48000, 0.5f, sidechain); // the transient envelopes settle
        release.run (2000, 0.0f, sidechain); // hold, stages 1 and 2 (10 ms release)
        EXPECT_EQ (release.envelopes.stages[0].stage, 3);
        const auto before = release.envelopes.envelope[0];
        release.run (1000, 0.0f, sidechain);
        return std::log (before / release.envelopes.envelope[0]);
    };

    const auto steady = stage3Decay (0.5f);
    const auto silent = stage3Decay (0.0f);
    EXPECT_NEAR (steady / silent, (0.55 * (1.0 - 0.308)) / 0.65, 0.01);
}

// The fractions come from the crest factor as a release starts: spiky
// material (crest 4) lengthens the first stage and, more, the second. Linked,
// the left channel's stages carry them.
TEST (AutoRelease, SpikyMaterialLengthensTheEarlyStages)
{
    const auto stageLengths = [] (ChannelLinking linking, float rms)
    {
        PreparedAutoRelease release { linking };
        const AutoRelease::Input loud { 0.5f, 0.5f, 0.5f, 0.5f, rms, rms, 10.0f };
        const AutoRelease::Input quiet { 0.0f, 0.0f, 0.5f, 0.5f, rms, rms, 10.0f };
        processSample (release.release, release.envelopes, loud, linking);

        // Hold 144 and second hold 18 samples, then the release starts.
        for (int n = 0; n < 200; ++n)
            processSample (release.release, release.envelopes, quiet, linking);

        const auto& stages = release.envelopes.stages[0];
        EXPECT_EQ (stages.stage, 1);
        return std::pair { stages.stage1Length, stages.stage2Length };
    };

    for (const auto linking : { ChannelLinking::mono, ChannelLinking::linked })
    {
        SCOPED_TRACE ((int) linking);
        EXPECT_EQ (stageLengths (linking, 0.5f), std::pair (120, 48));    // crest 1: 0.25 and 0.1 of 10 ms
        EXPECT_EQ (stageLengths (linking, 0.125f), std::pair (168, 168)); // crest 4: 0.35 and 0.35
    }
}

// The results follow the last update alone: after updates from silence, a
// change of type, a new rate or a reset before the last one gives what a
// fresh release does.
TEST (AutoRelease, ResultsFollowTheLastUpdateAlone)
{
    struct Case
    {
        const char* name;
        double finalRate;
        std::function<void (AutoRelease&)> beforeLastUpdate;
        int lastType;
    };

    const std::vector<Case> cases {
        { "same reading, same type", fs, [] (AutoRelease&) {}, 0 },
        { "another type", fs, [] (AutoRelease&) {}, 2 },
        { "another rate", 96000.0, [] (AutoRelease& release) { release.prepare (96000.0); }, 0 },
        { "a reset", fs, [] (AutoRelease& release) { release.reset(); }, 0 },
    };

    for (const auto linking : { ChannelLinking::linked, ChannelLinking::mono })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            AutoRelease kept, fresh;
            EnvelopeState keptEnvelopes, freshEnvelopes;
            kept.prepare (fs);

            for (int block = 0; block < 3; ++block)
                kept.updateDetectors (0, linking);

            c.beforeLastUpdate (kept);
            kept.updateDetectors (c.lastType, linking);
            fresh.prepare (c.finalRate);
            fresh.updateDetectors (c.lastType, linking);

            // An attack, then the hold and the release stages.
            for (int n = 0; n < 4000; ++n)
            {
                const auto level = n < 1000 ? 0.5f : 0.05f;
                const AutoRelease::Input in { level, level, level, level, level, level, 50.0f };
                processSample (kept, keptEnvelopes, in, linking);
                processSample (fresh, freshEnvelopes, in, linking);
                ASSERT_EQ (keptEnvelopes.envelope[0], freshEnvelopes.envelope[0]) << "sample " << n;
            }
        }
}

// The check sees a non-finite state wherever it arose: in the per-sample
// part or in the programme detectors; a reset clears it.
TEST (AutoRelease, ANonFiniteStateFailsTheCheckUntilAReset)
{
    const auto inf = std::numeric_limits<float>::infinity();

    PreparedAutoRelease sampled { ChannelLinking::linked };
    EXPECT_TRUE (sampled.release.isFinite());
    sampled.run (1, 0.5f, inf);
    EXPECT_FALSE (sampled.release.isFinite());
    sampled.release.reset();
    EXPECT_TRUE (sampled.release.isFinite());

    PreparedAutoRelease programme { ChannelLinking::linked };
    programme.release.keepStatistics (FloatLanes::of (inf, 0.5f), FloatLanes::of (-3.0f, -3.0f));
    programme.release.updateDetectors (0, ChannelLinking::linked);
    EXPECT_FALSE (programme.release.isFinite());
    programme.release.reset();
    EXPECT_TRUE (programme.release.isFinite());
}

// The statistics taken from the block's lanes are what the samples taken one
// by one give, to the NaN and the sign of a zero, wherever the span starts and
// ends; over a whole block, the gain computer's deepest changes are the same
// once both are held at 0 or below.
TEST (AutoRelease, BlockExtremesAreThoseOfTheSamplesOneByOne)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto bitsOf = [] (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    };

    struct Case
    {
        const char* name;
        std::vector<float> values;
    };

    const Case cases[] {
        { "programme", { 0.1f, -6.0f, 0.2f, 0.9f, -0.3f, 0.05f, 0.7f, -9.0f, 0.6f, 0.8f, 0.25f, -1.5f } },
        { "signed zeros", { 0.0f, -0.0f, 0.0f, -0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f, -0.0f, 0.0f, -0.0f } },
        { "NaN early", { nan, 0.5f, nan, -0.9f, 0.3f, nan, 0.7f, 0.4f, -0.6f, 0.8f, 0.25f, 0.0f } },
        { "NaN late, Inf", { 0.1f, 0.5f, -inf, inf, 0.3f, 0.05f, 0.7f, 0.4f, nan, 0.8f, nan, -0.0f } },
        { "all NaN", { nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan } },
    };

    for (const auto& c : cases)
    {
        // Right: the same values from the other end.
        const auto& left = c.values;
        const std::vector<float> right (left.rbegin(), left.rend());
        const auto size = (int) left.size();

        for (int begin = 0; begin < 4; ++begin)
            for (int end = begin; end <= size; ++end)
            {
                SCOPED_TRACE (testing::Message() << c.name << ", samples " << begin << " to " << end);
                float largest[2] { -inf, -inf }, deepest[2] { inf, inf };
                auto n = begin;

                // Four running lanes, then their totals as std::max and std::min take them, then the rest.
                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto& values = channel == 0 ? left : right;
                    float high[4] { -inf, -inf, -inf, -inf }, low[4] { inf, inf, inf, inf };

                    for (n = begin; n + 4 <= end; n += 4)
                        for (int lane = 0; lane < 4; ++lane)
                        {
                            const auto x = values[(size_t) (n + lane)];
                            high[lane] = x > high[lane] ? x : high[lane];
                            low[lane] = x < low[lane] ? x : low[lane];
                        }

                    largest[channel] = std::max (std::max (high[0], high[1]), std::max (high[2], high[3]));
                    deepest[channel] = std::min (std::min (low[0], low[1]), std::min (low[2], low[3]));

                    for (; n < end; ++n)
                    {
                        largest[channel] = std::max (largest[channel], values[(size_t) n]);
                        deepest[channel] = std::min (deepest[channel], values[(size_t) n]);
                    }
                }

                float levels[4], changesDb[4];
                AutoRelease::largestLevelsOf (left.data(), right.data(), begin, end).store (levels);
                AutoRelease::deepestChangesOf (left.data(), right.data(), begin, end).store (changesDb);

                for (int channel = 0; channel < 2; ++channel)
                {
                    EXPECT_EQ (bitsOf (levels[channel]), bitsOf (largest[channel])) << "channel " << channel;
                    EXPECT_EQ (bitsOf (changesDb[channel]), bitsOf (deepest[channel])) << "channel " << channel;
                }
            }

        // Envelopes that never agree leave the changes as they are.
        for (const auto samples : { size, size - 1 })
        {
            std::vector<float> changesDb (left.begin(), left.begin() + samples);
            changesDb.resize ((size_t) ((samples + 3) & ~3));
            const std::vector<float> envelopes (changesDb.size(), nan);
            const auto totals = BlockGainComputer::takeFirstWhereEnvelopesAgree (envelopes.data(), envelopes.data(),
                                                                                 changesDb.data(), changesDb.data(), samples);
            float whole[4];
            AutoRelease::deepestChangesOf (left.data(), right.data(), 0, samples).store (whole);
            EXPECT_EQ (bitsOf (totals.deepestDb), bitsOf (std::min (0.0f, whole[0]))) << c.name << ", " << samples << " samples";
        }
    }
}
