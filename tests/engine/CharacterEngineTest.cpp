#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using kiro::test::EngineHarness;
namespace ids = kiro::ids;

namespace
{
constexpr double fs = 48000.0;

/** Type "one" has a flat audio path; with the transformer off and drive,
    detail and tone at 0 every character stage is neutral. */
void neutralCharacter (EngineHarness& harness)
{
    harness.set (ids::mode, 2.0f);
    harness.set (ids::trafoOn, 0.0f);
}

/** Level change in dB of a quiet sine, judged over the second half of a second. */
double sineGainDb (EngineHarness& harness, double hz, float amplitude)
{
    harness.prepare (fs);
    const auto samples = (int) fs;
    const auto input = kiro::test::makeSine (1, samples, fs, hz, amplitude);
    auto output = input;
    harness.process (output);
    return (double) kiro::test::toDb (kiro::test::rmsOf (output, 0, samples / 2, samples) / kiro::test::rmsOf (input, 0, samples / 2, samples));
}
} // namespace

TEST (CharacterStages, NeutralCharacterBelowTheThresholdIsBitExactAndColourOnlyTouchesIt)
{
    for (const auto colour : { false, true })
    {
        SCOPED_TRACE (colour ? "colour on" : "colour off");
        EngineHarness harness;
        neutralCharacter (harness);
        harness.engine.v3Enabled = colour;
        harness.prepare (fs);

        const auto input = kiro::test::makeNoise (2, 8192, 0.1f); // -20 dBFS peaks, below -18 dB
        auto output = input;
        harness.process (output);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int n = 0; n < input.getNumSamples(); ++n)
            {
                const auto x = input.getSample (ch, n);
                const auto y = output.getSample (ch, n);

                if (colour)
                {
                    ASSERT_NEAR (y, x, 0.001f * std::abs (x) + 1.0e-5f) << ch << ", " << n;
                }
                else
                {
                    ASSERT_EQ (y, x) << ch << ", " << n;
                }
            }
        }

        if (colour)
        {
            EXPECT_NE (output.getSample (0, 100), input.getSample (0, 100));
        }
    }
}

TEST (CharacterStages, DriveAndDetailLiftAQuietSignal)
{
    struct Case
    {
        const char* name;
        const char* id;
        float value;
        double hz;
        double gainDb;
    };

    // Drive 1 in type "one": +1.5 dB of make-up, and at 60 Hz a +3 dB lift blended in at 0.95.
    // Detail 10 on a signal far below the threshold: +9 dB.
    const Case cases[] {
        { "drive at 1 kHz", ids::drive, 1.0f, 1000.0, 1.521 },
        { "drive at 60 Hz", ids::drive, 1.0f, 60.0, 4.372 },
        { "half drive at 1 kHz", ids::drive, 0.5f, 1000.0, 0.760 },
        { "detail 10", ids::detail, 10.0f, 1000.0, 9.0 },
        { "detail 5", ids::detail, 5.0f, 1000.0, 4.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineHarness harness;
        neutralCharacter (harness);
        harness.set (c.id, c.value);
        EXPECT_NEAR (sineGainDb (harness, c.hz, 0.001f), c.gainDb, 0.02);
    }
}

TEST (CharacterStages, CharacterExtremesAndMovesStayFiniteAtEverySampleRate)
{
    // Every character parameter at one end, reached by a ramp mid-stream,
    // then moved to the other end during the tone crossfade, for each type,
    // with the colour stage on; loud noise, then silence.
    const char* const characterIds[] { ids::inputGain, ids::drive, ids::detail, ids::depth, ids::tilt, ids::clarity, ids::trafoOn };

    for (const auto sampleRate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (int type = 0; type < 4; ++type)
        {
            for (const auto end : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << sampleRate << " Hz, type " << type << ", end " << end);
                EngineHarness harness;
                harness.set (ids::mode, (float) type);
                harness.set (ids::dualMono, (float) (type % 2));
                harness.engine.v3Enabled = true;
                harness.prepare (sampleRate, 256);

                const auto setAll = [&] (float normalised)
                {
                    for (const auto* id : characterIds)
                        harness.owner.parameters.getParameter (id)->setValueNotifyingHost (normalised);
                };

                auto buffer = kiro::test::makeNoise (2, 16384, 1.0f);
                buffer.clear (12288, 4096);
                harness.process (buffer, 256, [&] (int start)
                                 {
                                     if (start == 1024)
                                         setAll (end);
                                     else if (start == 1024 + 512)
                                         setAll (1.0f - end);
                                 });

                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < buffer.getNumSamples(); ++n)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n))) << ch << ", " << n;
            }
        }
    }
}
