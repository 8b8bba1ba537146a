/*
 * InputPass::process runs in one loop per sample the audio-path filter, the transformer pre-curve,
 * the drive, the side-chain filters and the level detector. It must give, bit for bit, what
 * stageByStage gives by running each stage over the whole block in turn: the audio, the side-chain
 * lanes and the states the next block starts from. Stages builds and prepares one set of the four
 * stages for a type at 48 kHz. Block holds a block's audio and six lane buffers. upAndDown
 * supplies a control that rises from off and falls back. A second test shows that a drive ramp
 * inside one block equals one-sample blocks, each at its own amount.
 */
#include "engine/CharacterScales.h"
#include "engine/InputPass.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0;

// Two independent Stages are built per case, so that state carried across blocks can be compared.
struct Stages
{
    explicit Stages (int type)
    {
        audioPathFilter.design (fs, type);
        drive.prepare (fs);
        sidechainFilters.designPeakFilters (fs, type);
        // The side-chain high-pass is prepared at 90 Hz here; it runs only where highPassOn asks
        // for it per sample.
        sidechainFilters.prepareHighPass (fs, 90.0f);
        detector.prepare (fs);
    }

    // Hands out references, so a pass changes the states held here.
    InputPass::Stages all() { return { audioPathFilter, drive, sidechainFilters, detector }; }

    AudioPathFilter audioPathFilter;
    DriveStage drive;
    SidechainFilters sidechainFilters;
    LevelDetector detector;
};

/** The stages one after another over the block, each sample at its own
    controls, each stage's states written back after every sample: what the
    one loop must give. */
void stageByStage (Stages& s, float* left, float* right, const InputPass::Lanes* lanes, int numSamples,
                   const InputPass::Settings& settings)
{
    const auto stereo = right != nullptr;
    // In mono, r aliases left, so each frame carries the left sample in both lanes.
    auto* const r = stereo ? right : left;
    const auto overFrames = [&] (auto step)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const auto out = step (n, Stereo::of (left[n], r[n]));
            // Right is written before left, so in mono, where r is left, the left result is the
            // one kept.
            r[n] = out.right();
            left[n] = out.left();
        }
    };

    overFrames ([&] (int, Stereo v)
    {
        // The pass is taken and finished on every sample, even when the filter is flat and the
        // sample goes through unchanged, so its state is written back each sample as the loop's
        // must be.
        auto pass = s.audioPathFilter.pass();
        v = s.audioPathFilter.isFlat() ? v : pass.process (v);
        pass.finish (stereo);
        return v;
    });
    overFrames ([&] (int n, Stereo v)
    {
        const auto transformer = settings.transformerAmount[n];
        const TransformerPreCurve<Stereo> curve (settings.transformerDrift, settings.driveAmount[n],
                                                 settings.transformerBlendScale * transformer);
        // At or below amountActivityFloor the transformer is skipped and the sample passes
        // unchanged.
        return transformer > amountActivityFloor ? curve.process (v) : v;
    });
    overFrames ([&] (int n, Stereo v)
    {
        const auto drive = settings.driveAmount[n];
        // Written as a negated comparison, so a NaN drive amount is skipped as well.
        if (! (drive > amountActivityFloor))
            return v;
        DriveStage::Pass pass (s.drive, s.drive.valuesFor (drive, settings.drive));
        v = pass.process (v);
        pass.finish (stereo);
        return v;
    });

    // Without lanes the side chain never runs, and the side-chain filter and detector states stay
    // as they were.
    if (lanes == nullptr)
        return;

    const auto io = lanes->withMonoInBoth();

    for (int n = 0; n < numSamples; ++n)
    {
        SidechainFilters::Pass filters (s.sidechainFilters);
        // The side-chain drift scales the filtered signal before it is stored and before it
        // reaches the detector.
        const auto d = filters.process (Stereo::of (left[n], r[n]), settings.highPassOn[n]) * settings.sidechainDrift;
        filters.finish (stereo);
        // Right before left, as with the audio, so where the two lanes share storage the left
        // value stays.
        io.sidechainR[n] = d.right();
        io.sidechainL[n] = d.left();

        LevelDetector::Pass detector (s.detector);
        Stereo rms;
        const auto level = detector.process (d, settings.peakBlend[n], settings.followFast, rms);
        detector.finish (stereo);
        // RMS is stored only when an RMS lane was given.
        io.putLevels (n, level, rms, io.rmsL != nullptr);
    }
}

/** A block's audio and what the side-chain leaves in its lanes. */
struct Block
{
    // Six lanes: 0 to 3 are two left/right pairs and 4 and 5 the RMS pair.
    explicit Block (int samples) : left ((size_t) samples), right ((size_t) samples), lanes (6, std::vector<float> ((size_t) samples)) {}

    InputPass::Lanes lanesFor (bool stereo, bool keepRms)
    {
        // In mono the right lanes are null, and without keepRms so are the RMS lanes; lanes that
        // are never written stay zero in both blocks, so they still compare equal.
        return { lanes[0].data(), stereo ? lanes[1].data() : nullptr, lanes[2].data(), stereo ? lanes[3].data() : nullptr,
                 keepRms ? lanes[4].data() : nullptr, keepRms && stereo ? lanes[5].data() : nullptr };
    }

    std::vector<float> left, right;
    std::vector<std::vector<float>> lanes;
};

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // memcmp compares bit patterns, so a difference in signed zero or NaN payload counts as a
    // mismatch; both vectors come from Block of the same size.
    return std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

/** Up from off and back down over 64 samples, off at both ends. */
std::vector<float> upAndDown()
{
    std::vector<float> amounts (64);
    for (int n = 0; n < 64; ++n)
        amounts[(size_t) n] = n < 8 || n >= 56 ? 0.0f : (n < 32 ? (float) (n - 8) / 24.0f : (float) (56 - n) / 24.0f);
    return amounts;
}
} // namespace

// One loop for speed: it must give what the stages give one after another,
// samples, lanes and the states the next block starts from, whether the
// controls hold or ramp.
TEST (InputPass, GivesTheStagesResultBitForBit)
{
    struct Case
    {
        const char* name;
        int type;
        float transformer, drive, highPassOn, peakBlend;
        bool stereo, keepRms, followFast, sidechain;
        bool ramps = false;
    };

    // Fields after the name follow Case's order; only the last two cases set ramps.
    const Case cases[] {
        { "type zero's peak filter, transformer, peak detector", 0, 1.0f, 0.0f, 0.0f, 1.0f, true, false, false, true },
        { "flat type, full drive, RMS, high-pass", 2, 1.0f, 1.0f, 1.0f, 0.0f, true, true, false, true },
        { "no transformer, some drive, fast follower", 3, 0.0f, 0.6f, 0.0f, 0.0f, true, true, true, true },
        { "mono, everything on", 1, 1.0f, 0.3f, 1.0f, 1.0f, false, true, false, true },
        { "one sample blocks", 0, 1.0f, 0.5f, 0.0f, 1.0f, true, true, false, true },
        { "the feedback type's audio path alone", 1, 1.0f, 0.7f, 1.0f, 1.0f, true, false, false, false },
        { "every control ramps", 0, 1.0f, 1.0f, 1.0f, 1.0f, true, true, false, true, true },
        { "mono, ramps, audio path alone", 1, 1.0f, 1.0f, 0.0f, 0.0f, false, false, false, false, true },
    };

    // Each ramp goes its own way, so that stretches of every length occur.
    const auto ramp = upAndDown();
    // down falls wherever ramp rises, and half steps from 0 to 0.5 at sample 20.
    std::vector<float> down (ramp.size()), half (ramp.size());
    for (size_t n = 0; n < ramp.size(); ++n)
    {
        down[n] = 1.0f - ramp[n];
        half[n] = n < 20 ? 0.0f : 0.5f;
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& scales = characterScales (c.type);
        // Steady cases use the case's value for the whole block; ramping cases read one value per
        // sample from the array.
        const auto control = [&c] (float steady, const std::vector<float>& values)
        { return c.ramps ? BlockRamp { values.data(), 0.0f } : BlockRamp::steady (steady); };
        const InputPass::Settings settings { control (c.transformer, half), control (c.drive, ramp),
                                             Stereo::of (1.002f, 0.998f), scales.transformerPreBlend,
                                             { 1.001f, 0.999f, scales.driveBlend, scales.liftBlend },
                                             control (c.highPassOn, down), control (c.peakBlend, ramp),
                                             Stereo::of (0.9995f, 1.0005f), c.followFast };
        // The one-sample case is picked by its name; it does not ramp, so its controls need only
        // one value.
        const auto samples = std::strcmp (c.name, "one sample blocks") == 0 ? 1 : (int) ramp.size();

        Stages oneLoop (c.type), ownLoops (c.type);
        // Seeded by type, so each case's input is repeatable and both paths get the same samples.
        juce::Random random (c.type + 3);

        for (int block = 0; block < 3; ++block)
        {
            SCOPED_TRACE (block);
            // Fresh buffers each block, while the two Stages keep their state across all three
            // blocks.
            Block a (samples), b (samples);

            for (int n = 0; n < samples; ++n)
            {
                a.left[(size_t) n] = b.left[(size_t) n] = 0.9f * (2.0f * random.nextFloat() - 1.0f);
                a.right[(size_t) n] = b.right[(size_t) n] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            }

            const auto lanesA = a.lanesFor (c.stereo, c.keepRms);
            const auto lanesB = b.lanesFor (c.stereo, c.keepRms);
            // In mono no right pointer is passed, so both right buffers keep their identical
            // random contents and still compare equal.
            InputPass::process (a.left.data(), c.stereo ? a.right.data() : nullptr, c.sidechain ? &lanesA : nullptr, samples,
                                oneLoop.all(), settings);
            stageByStage (ownLoops, b.left.data(), c.stereo ? b.right.data() : nullptr, c.sidechain ? &lanesB : nullptr,
                          samples, settings);

            EXPECT_TRUE (sameBits (a.left, b.left));
            EXPECT_TRUE (sameBits (a.right, b.right));

            // Every lane is compared, the ones left null included.
            for (size_t lane = 0; lane < a.lanes.size(); ++lane)
                EXPECT_TRUE (sameBits (a.lanes[lane], b.lanes[lane])) << "lane " << lane;
        }
    }
}

TEST (InputPass, ADriveRampGivesEverySampleTheValuesOfItsOwnAmount)
{
    // Up from off and back down: the ramped block matches one-sample blocks
    // at each amount, bit for bit, including the samples where it is off.
    const auto amounts = upAndDown();
    const auto samples = (int) amounts.size();
    // Transformer, high-pass and peak blend are off and no lanes are passed, so only the drive
    // changes the audio.
    const auto settingsAt = [] (BlockRamp drive)
    {
        return InputPass::Settings { BlockRamp::steady (0.0f), drive, Stereo::all (1.0f), 0.0f, { 1.001f, 0.998f, 1.07f, 1.0f },
                                     BlockRamp::steady (0.0f), BlockRamp::steady (0.0f), Stereo::all (1.0f), false };
    };

    Stages ramped (2), stepped (2); // a flat type: the drive alone
    std::vector<float> left ((size_t) samples), right ((size_t) samples);
    for (int n = 0; n < samples; ++n)
    {
        left[(size_t) n] = 0.8f * (float) std::sin (0.3 * n);
        right[(size_t) n] = -0.5f * (float) std::cos (0.2 * n);
    }

    auto steppedL = left, steppedR = right;
    // One 64-sample block with the drive read per sample from the ramp.
    InputPass::process (left.data(), right.data(), nullptr, samples, ramped.all(), settingsAt ({ amounts.data(), 0.0f }));

    // The same input, one sample per call, each call's drive steady at that sample's amount; the
    // states carry from call to call.
    for (int n = 0; n < samples; ++n)
        InputPass::process (&steppedL[(size_t) n], &steppedR[(size_t) n], nullptr, 1, stepped.all(),
                            settingsAt (BlockRamp::steady (amounts[(size_t) n])));

    for (int n = 0; n < samples; ++n)
    {
        SCOPED_TRACE (n);
        // Exact equality: the ramped block must not blend or smooth the amount between samples.
        EXPECT_EQ (left[(size_t) n], steppedL[(size_t) n]);
        EXPECT_EQ (right[(size_t) n], steppedR[(size_t) n]);
    }
}
