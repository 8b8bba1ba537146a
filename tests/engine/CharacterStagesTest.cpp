/*
 * Tests of the character stages: the drive stage's values, curve and 60 Hz lift, the transformer
 * stage's depth and make-up values and the shape of its pre-curve, and the audio-path filter's
 * flat and peaking designs. Each test asks a stage for its values with valuesFor or design, then
 * either checks those numbers against a table or runs samples through a Pass made from them. Where
 * a gain is measured, a sine runs for a second and only its second half is compared, so a filter's
 * start-up does not count.
 */
#include "engine/AudioPathFilter.h"
#include "engine/BiquadDesign.h"
#include "engine/CharacterScales.h"
#include "engine/DriveStage.h"
#include "engine/TransformerPreStage.h"
#include "engine/TransformerStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kiro::engine;

TEST (DriveStage, ValuesFollowTheDriveAndTheType)
{
    struct Case
    {
        int type;
        float drive;
        float gain, blend, makeUp, liftBlend;
    };

    // Make-up is 1.5 dB times the drive: 10^(1.5/20) = 1.1885022 at drive 1, 10^(0.75/20) =
    // 1.0901845 at 0.5, 10^(0.375/20) = 1.0441190 at 0.25, whatever the type.
    const Case cases[] {
        { 0, 1.0f, 7.825f, 1.0f, 1.1885022f, 1.0f }, // the curve's blend is clamped at 1
        { 2, 1.0f, 7.825f, 0.8f, 1.1885022f, 0.95f },
        { 3, 0.5f, 2.70625f, 0.175f, 1.0901845f, 0.375f },
        { 1, 0.25f, 1.4265625f, 0.06625f, 1.0441190f, 0.25f },
    };

    DriveStage stage;
    stage.prepare (48000.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", drive " << c.drive);
        const auto& scales = characterScales (c.type);
        // The first two entries are the per-channel drift factors, here 1 for no drift; the last
        // two are the type's drive blend and lift blend.
        const auto values = stage.valuesFor (c.drive, { 1.0f, 1.0f, scales.driveBlend, scales.liftBlend });

        EXPECT_NEAR (values.gain[0], c.gain, 1.0e-5f);
        // The inverse is checked more tightly than the gain, since a drive pass relies on the two
        // undoing each other.
        EXPECT_NEAR (values.inverse[0], 1.0f / c.gain, 1.0e-6f);
        EXPECT_NEAR (values.blend, c.blend, 1.0e-6f);
        EXPECT_NEAR (values.makeUp, c.makeUp, 1.0e-6f);
        EXPECT_NEAR (values.liftBlend, c.liftBlend, 1.0e-6f);
    }
}

TEST (DriveStage, DriftScalesEachChannelsGainAndTheInverseUndoesIt)
{
    DriveStage stage;
    // Drift of 1.001 and 0.999 on the two channels; the blend of 1.07 shows the gain depends on
    // the drive and drift alone.
    const auto values = stage.valuesFor (1.0f, { 1.001f, 0.999f, 1.07f, 1.0f });
    EXPECT_NEAR (values.gain[0], 7.825f * 1.001f, 1.0e-5f);
    EXPECT_NEAR (values.gain[1], 7.825f * 0.999f, 1.0e-5f);
    EXPECT_NEAR (values.gain[0] * values.inverse[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (values.gain[1] * values.inverse[1], 1.0f, 1.0e-6f);
}

TEST (DriveStage, CurvePassesSmallSignalsAndPressesPeaksTowardASixteenth)
{
    EXPECT_NEAR (driveCurve (1.0e-4f) / 1.0e-4f, 1.0f, 1.0e-6f);
    // Far above the knee the output tends to a sixteenth of the input, so 1000 gives about 62.5
    // rather than a clipped value.
    EXPECT_NEAR (driveCurve (1000.0f) / 1000.0f, 1.0f / 16.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (driveCurve (-3.0f), -driveCurve (3.0f));

    // Full drive in type 0, without the lift: a quiet sample gets the
    // make-up, full scale is pressed down (f(7.825) / 7.825 = 0.108) rather
    // than clipped.
    DriveStage stage;
    stage.prepare (48000.0);
    // A lift blend of 0 leaves only the curve and the make-up, so the two samples show the curve's
    // small-signal and large-signal ends.
    DriveStage::Pass pass (stage, stage.valuesFor (1.0f, { 1.0f, 1.0f, characterScales (0).driveBlend, 0.0f }));
    const auto out = pass.process (Stereo::of (1.0e-4f, 1.0f));
    EXPECT_NEAR (out.left(), 1.1885e-4f, 1.0e-7f);
    EXPECT_NEAR (out.right(), 1.1885f * 0.10802f, 1.0e-4f);
}

TEST (DriveStage, SixtyHertzLiftIsThreeDecibelsAtFullBlend)
{
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        DriveStage stage;
        stage.prepare (sampleRate);

        // No curve, the lift fully in: the 60 Hz lift on top of the full drive's 1.5 dB make-up.
        const auto samples = (int) sampleRate;
        std::vector<float> input ((size_t) samples), output ((size_t) samples);

        for (int n = 0; n < samples; ++n)
            input[(size_t) n] = output[(size_t) n] = (float) std::sin (juce::MathConstants<double>::twoPi * 60.0 * n / sampleRate);

        // A drive blend of 0 bypasses the curve, so the sine stays clean and only the make-up and
        // the lift change its level.
        DriveStage::Pass pass (stage, stage.valuesFor (1.0f, { 1.0f, 1.0f, 0.0f, 1.0f }));
        for (auto& x : output)
            x = pass.process (Stereo::all (x)).left();

        double inputPower = 0.0, outputPower = 0.0;

        // Summing from the second half leaves out the lift filter's start-up transient.
        for (int n = samples / 2; n < samples; ++n)
        {
            inputPower += (double) input[(size_t) n] * (double) input[(size_t) n];
            outputPower += (double) output[(size_t) n] * (double) output[(size_t) n];
        }

        // The 4.5 dB target is met at every rate, so the lift's design follows the sample rate
        // passed to prepare.
        EXPECT_NEAR (10.0 * std::log10 (outputPower / inputPower), 1.5 + 3.0, 0.02);
    }
}

TEST (TransformerStage, DepthAndMakeUpFollowTheDriveTheAmountAndTheType)
{
    struct Case
    {
        int type;
        float drive, amount;
        float depth, depthMakeUp, amountMakeUp;
    };

    // The amount make-up is 0.7 dB times the amount in every row: 10^(0.7/20) = 1.0839269 at
    // amount 1, 10^(0.35/20) = 1.0411181 at 0.5, whatever the type or drive. At type 0 full drive
    // gives four times the depth of no drive (0.636 against 0.159).
    const Case cases[] {
        { 0, 0.0f, 1.0f, 0.159f, 0.9945234f, 1.0839269f },
        { 0, 1.0f, 1.0f, 0.636f, 0.9782728f, 1.0839269f },
        { 2, 0.0f, 1.0f, 0.105f, 0.9963800f, 1.0839269f },
        { 3, 0.5f, 0.5f, 0.225f, 0.9961294f, 1.0411181f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", drive " << c.drive << ", amount " << c.amount);
        const auto depthScale = characterScales (c.type).transformerDepth;

        TransformerStage stage;
        const auto values = stage.valuesFor (c.drive, c.amount, depthScale);
        EXPECT_NEAR (values.depth, c.depth, 1.0e-6f);
        EXPECT_NEAR (values.depthMakeUp, c.depthMakeUp, 1.0e-6f);
        EXPECT_NEAR (values.amountMakeUp, c.amountMakeUp, 1.0e-6f);
    }
}

TEST (TransformerStage, StagesAreOffsetFreeAndThePreStageNeverGrowsItsInput)
{
    const TransformerValues values { 0.636f, 1.0f, 1.0f };
    EXPECT_NEAR (TransformerStage::postStage (0.0f, 1.0f, values), 0.0f, 1.0e-9f);

    for (const auto drive : { 0.0f, 1.0f })
    {
        const TransformerPreCurve<float> curve (1.0f, drive, 1.0f);
        EXPECT_NEAR (curve.process (0.0f), 0.0f, 1.0e-9f);

        // Inputs of both signs, well beyond ±1, all come out no larger in magnitude than they went
        // in, allowing 1e-6 of rounding.
        for (const auto v : { -8.0f, -1.0f, -0.3f, 0.01f, 0.5f, 1.0f, 4.0f })
        {
            SCOPED_TRACE (testing::Message() << "drive " << drive << ", v " << v);
            EXPECT_LE (std::abs (curve.process (v)), std::abs (v) + 1.0e-6f);
        }
    }

    // The bias makes the curve slightly asymmetric: even harmonics.
    const TransformerPreCurve<float> curve (1.0f, 0.0f, 1.0f);
    // An odd-symmetric curve would give f(0.5) = -f(-0.5); the inequality shows the bias breaks
    // that symmetry.
    EXPECT_NE (curve.process (0.5f), -curve.process (-0.5f));
}

TEST (AudioPathFilter, FlatTypesPassEverySampleUnchangedAndTheOthersLiftTheirBand)
{
    // The flat designs are skipped: as filters they give every sample back.
    juce::Random random (7);

    // Types 2 and 3 must both report flat and design an identity biquad. Running that biquad on
    // random samples must return each one bit for bit, which ASSERT_EQ checks.
    for (const auto type : { 2, 3 })
    {
        AudioPathFilter filter;
        filter.design (48000.0, type);
        ASSERT_TRUE (filter.isFlat()) << "type " << type;

        const auto& scales = characterScales (type);
        const auto design = makePeakBiquad (48000.0, (double) scales.audioPeakHz, (double) scales.audioPeakQ, scales.audioPeakDb);
        ASSERT_TRUE (design.isIdentity());
        StereoBiquad flat (design);

        for (int n = 0; n < 4096; ++n)
        {
            const auto x = 2.0f * random.nextFloat() - 1.0f;
            ASSERT_EQ (flat.process (Stereo::all (x)).left(), x) << "type " << type;
        }
    }

    struct Case
    {
        int type;
        double hz;
        double gainDb;
    };

    // Types 0 and 1 each lift their band: about 0.53 dB at 1500 Hz and 0.45 dB at 100 Hz, within
    // 0.01 dB.
    for (const auto& c : { Case { 0, 1500.0, 0.53 }, Case { 1, 100.0, 0.45 } })
    {
        SCOPED_TRACE (c.type);
        AudioPathFilter filter;
        filter.design (48000.0, c.type);
        EXPECT_FALSE (filter.isFlat());

        // The left channel stays silent and only the right carries the sine. One pass from the
        // filter serves the whole run.
        std::vector<float> left (48000), right (48000);
        for (int n = 0; n < 48000; ++n)
            right[(size_t) n] = (float) std::sin (juce::MathConstants<double>::twoPi * c.hz * n / 48000.0);

        const auto input = right;
        auto pass = filter.pass();
        for (size_t n = 0; n < right.size(); ++n)
            right[n] = pass.process (Stereo::of (left[n], right[n])).right();
        double inputPower = 0.0, outputPower = 0.0;

        for (int n = 24000; n < 48000; ++n)
        {
            inputPower += (double) input[(size_t) n] * (double) input[(size_t) n];
            outputPower += (double) right[(size_t) n] * (double) right[(size_t) n];
        }

        EXPECT_NEAR (10.0 * std::log10 (outputPower / inputPower), c.gainDb, 0.01);
    }
}
