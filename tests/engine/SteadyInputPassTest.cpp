/*
 * Checks that SteadyInputPass::process, one loop over the audio-path filter, transformer
 * pre-stage, drive, side-chain filters and level detector, gives the same result as calling each
 * stage's own process in turn, bit for bit. For each case, two Stages sets are built alike and fed
 * the same random blocks: one set goes through the single pass, the other through the five calls
 * in the same order with steady ramps. Three blocks run per case, so any difference in the state
 * carried from one block to the next shows up in the samples and lanes of the later blocks.
 */
#include "engine/CharacterScales.h"
#include "engine/SteadyInputPass.h"
#include "engine/TransformerPreStage.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0;

// One set of the five stages, designed and prepared for one character type at 48 kHz; two sets
// built from the same type start from equal state.
struct Stages
{
    explicit Stages (int type)
    {
        audioPathFilter.design (fs, type);
        drive.prepare (fs);
        sidechainFilters.designPeakFilters (fs, type);
        sidechainFilters.prepareHighPass (fs, 90.0f);
        detector.prepare (fs);
    }

    AudioPathFilter audioPathFilter;
    DriveStage drive;
    SidechainFilters sidechainFilters;
    LevelDetector detector;
};

/** A block's audio and what the side-chain leaves in its lanes. */
struct Block
{
    // Six lanes, handed out by lanesFor in this order: side-chain left and right, levels left and
    // right, RMS left and right.
    explicit Block (int samples) : left ((size_t) samples), right ((size_t) samples), lanes (6, std::vector<float> ((size_t) samples)) {}

    // The right lanes are null for mono and the RMS lanes are null unless RMS is kept; vectors
    // that get no pointer stay zero in both blocks, so they still compare equal.
    SteadyInputPass::Lanes lanesFor (bool stereo, bool keepRms)
    {
        return { lanes[0].data(), stereo ? lanes[1].data() : nullptr, lanes[2].data(), stereo ? lanes[3].data() : nullptr,
                 keepRms ? lanes[4].data() : nullptr, keepRms && stereo ? lanes[5].data() : nullptr };
    }

    std::vector<float> left, right;
    std::vector<std::vector<float>> lanes;
};

// Compares raw bytes, so +0 and -0 count as different, and NaNs with the same bits count as equal;
// b must hold at least a.size() elements.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// The one loop is kept for speed only: it must give what the stages' own
// loops give, samples, lanes and the states the next block starts from.
TEST (SteadyInputPass, GivesTheStagesOwnResultBitForBit)
{
    struct Case
    {
        const char* name;
        int type;
        float transformer, drive, highPassOn, peakBlend;
        bool stereo, keepRms, followFast;
    };

    const Case cases[] {
        { "type zero's peak filter, transformer, peak detector", 0, 1.0f, 0.0f, 0.0f, 1.0f, true, false, false },
        { "flat type, full drive, RMS, high-pass", 2, 1.0f, 1.0f, 1.0f, 0.0f, true, true, false },
        { "no transformer, some drive, fast follower", 3, 0.0f, 0.6f, 0.0f, 0.0f, true, true, true },
        { "mono, everything on", 1, 1.0f, 0.3f, 1.0f, 1.0f, false, true, false },
        { "one sample blocks", 0, 1.0f, 0.5f, 0.0f, 1.0f, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& scales = characterScales (c.type);
        const DriveSettings driveSettings { 1.001f, 0.999f, scales.driveBlend, scales.liftBlend };
        const SteadyInputPass::Settings settings { c.transformer, c.drive, Stereo::of (1.002f, 0.998f), scales.transformerPreBlend,
                                                   driveSettings, c.highPassOn, c.peakBlend, Stereo::of (0.9995f, 1.0005f),
                                                   c.followFast };
        // The one-sample case is chosen by its name; every other case runs blocks of 67 samples.
        const auto samples = std::strcmp (c.name, "one sample blocks") == 0 ? 1 : 67;

        // Both sets come from the same type, so only the path the samples take through them
        // differs.
        Stages oneLoop (c.type), ownLoops (c.type);
        // The seed depends on the type, so each case gets its own input, and reruns repeat it.
        juce::Random random (c.type + 3);

        for (int block = 0; block < 3; ++block)
        {
            SCOPED_TRACE (block);
            Block a (samples), b (samples);

            for (int n = 0; n < samples; ++n)
            {
                // Both blocks get the same input values, so any difference in the output comes
                // from the two paths.
                a.left[(size_t) n] = b.left[(size_t) n] = 0.9f * (2.0f * random.nextFloat() - 1.0f);
                a.right[(size_t) n] = b.right[(size_t) n] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            }

            // Mono passes a null right channel; the right vectors then stay untouched, and the
            // comparison below checks that too.
            auto* rightA = c.stereo ? a.right.data() : nullptr;
            auto* rightB = c.stereo ? b.right.data() : nullptr;
            SteadyInputPass::process (a.left.data(), rightA, a.lanesFor (c.stereo, c.keepRms), samples,
                                      { oneLoop.audioPathFilter, oneLoop.drive, oneLoop.sidechainFilters, oneLoop.detector },
                                      settings);

            // The reference path runs each stage's own loop in the order the single pass must
            // follow. Steady ramps stand for the fixed values in settings.
            const auto lanes = b.lanesFor (c.stereo, c.keepRms);
            ownLoops.audioPathFilter.process (b.left.data(), rightB, samples);
            TransformerPreStage::process (b.left.data(), rightB, samples, BlockRamp::steady (c.transformer),
                                          BlockRamp::steady (c.drive), 1.002f, 0.998f, scales.transformerPreBlend);
            ownLoops.drive.process (b.left.data(), rightB, samples, BlockRamp::steady (c.drive), driveSettings);
            ownLoops.sidechainFilters.process (b.left.data(), rightB, lanes.sidechainL, lanes.sidechainR, samples,
                                               BlockRamp::steady (c.highPassOn), settings.sidechainDrift);
            // The detector reads the side-chain lanes that the filters filled in the call above
            // and writes the level and RMS lanes.
            ownLoops.detector.process ({ lanes.sidechainL, lanes.sidechainR, lanes.levelsL, lanes.levelsR, lanes.rmsL, lanes.rmsR },
                                       samples, BlockRamp::steady (c.peakBlend), c.followFast);

            EXPECT_TRUE (sameBits (a.left, b.left));
            EXPECT_TRUE (sameBits (a.right, b.right));

            // Every lane is compared, including the null-pointer ones, which must stay zero on
            // both paths.
            for (size_t lane = 0; lane < a.lanes.size(); ++lane)
                EXPECT_TRUE (sameBits (a.lanes[lane], b.lanes[lane])) << "lane " << lane;
        }
    }
}
