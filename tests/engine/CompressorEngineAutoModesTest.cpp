#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using kiro::test::EngineHarness;
namespace ids = kiro::ids;

namespace
{
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}
} // namespace

// Every type, linked, dual mono and mono, at both ends of the input gain and
// threshold, with loud, spiky and silent material and a linking switch in the
// middle: the automatic release and the auto-gain never produce a non-finite sample.
TEST (CompressorEngineAutoModes, NoNonFiniteOutputForAnyTypeLinkingOrExtremeSetting)
{
    const std::function<float (int, int)> signals[] {
        // full-scale square, then silence
        [] (int ch, int n) { return n < 4096 ? (ch == 0 ? 1.0f : -1.0f) * ((n / 37) % 2 == 0 ? 1.0f : -1.0f) : 0.0f; },
        [] (int, int n) { return n % 997 == 0 ? 1.0f : 1.0e-7f; },              // lone spikes on near-silence
        [] (int ch, int n) { return ch == 0 ? 0.0f : 0.9f * std::sin (0.01f * (float) n); }, // one channel silent
    };

    for (const auto sampleRate : { 22050.0, 192000.0 })
        for (int type = 0; type < 4; ++type)
            for (const auto channels : { 1, 2 })
                for (const auto dualMono : { false, true })
                    for (const auto extreme : { 0.0f, 1.0f })
                        for (const auto& signal : signals)
                        {
                            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, type " << type << ", " << channels
                                                             << " channels, dual mono " << dualMono << ", extreme " << extreme);
                            EngineHarness harness;
                            harness.set (ids::autoRelease, 1.0f);
                            harness.set (ids::autoGainOn, 1.0f);
                            harness.set (ids::mode, (float) type);
                            harness.set (ids::dualMono, dualMono ? 1.0f : 0.0f);
                            for (const auto* id : { ids::inputGain, ids::threshold, ids::releaseMs, ids::detail })
                                harness.owner.parameters.getParameter (id)->setValueNotifyingHost (extreme);
                            harness.prepare (sampleRate, 256);

                            auto buffer = kiro::test::makeSignal (channels, 8192, signal);
                            harness.process (buffer, 256, [&] (int start)
                                             {
                                                 if (start == 4096)
                                                     harness.set (ids::dualMono, dualMono ? 0.0f : 1.0f);
                                             });
                            ASSERT_TRUE (allFinite (buffer));
                            ASSERT_TRUE (std::isfinite (harness.engine.meters.minGainReductionDbL.load()));
                        }
}

TEST (CompressorEngineAutoModes, LinkedChannelsShareTheAutomaticEnvelopeAndDualMonoSeparatesThem)
{
    for (const auto dualMono : { false, true })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        EngineHarness harness;
        harness.set (ids::trafoOn, 0.0f);
        harness.set (ids::autoRelease, 1.0f);
        harness.set (ids::threshold, -30.0f);
        harness.set (ids::dualMono, dualMono ? 1.0f : 0.0f);
        harness.prepare (48000.0, 512);

        // Left loud, right quiet and below the threshold.
        auto buffer = kiro::test::makeSignal (2, 48000, [] (int ch, int) { return ch == 0 ? 0.5f : 0.01f; });
        harness.process (buffer, 512);

        const auto gainL = buffer.getSample (0, 47999) / 0.5f;
        const auto gainR = buffer.getSample (1, 47999) / 0.01f;
        EXPECT_LT (gainL, 0.5f);
        if (dualMono)
            EXPECT_NEAR (gainR, 1.0f, 1.0e-4f);
        else
            EXPECT_NEAR (gainR, gainL, 1.0e-4f);
    }
}

TEST (CompressorEngineAutoModes, AutoGainDebugTextShowsTheGlideInProgress)
{
    EngineHarness harness;
    harness.set (ids::autoGainOn, 1.0f);
    harness.prepare (48000.0, 512);

    auto buffer = kiro::test::makeSignal (2, 512, [] (int, int) { return 0.01f; });
    harness.process (buffer, 512);

    // Make-up 3.49 dB at -18 dB (x 1.495); 512 samples into the 35 ms glide of a
    // new fingerprint, whose 25 ms of fast mode have 688 samples left.
    EXPECT_EQ (harness.engine.getAutoGainDebugText(),
               "AG dbg\ngain L/R 1.130 / 1.130\ntarget L/R 1.495 / 1.495\ninput comp L/R 0.00 / 0.00 dB\nfast 688");
}

// The automatic release carries on from the envelope the manual release left,
// not from the one it had itself when it was last switched off.
TEST (CompressorEngineAutoModes, SwitchingToAutomaticContinuesFromTheCurrentEnvelope)
{
    EngineHarness harness;
    harness.set (ids::trafoOn, 0.0f);
    harness.set (ids::threshold, -30.0f);
    harness.set (ids::autoRelease, 1.0f);
    harness.prepare (48000.0, 512);

    // Loud under the automatic release, quiet under the manual one, then automatic again.
    auto buffer = kiro::test::makeSignal (2, 3 * 48000, [] (int, int n) { return n < 24000 ? 0.5f : 0.01f; });
    harness.process (buffer, 512, [&] (int start)
                     {
                         if (start == 24064)
                             harness.set (ids::autoRelease, 0.0f);
                         if (start == 96256)
                             harness.set (ids::autoRelease, 1.0f);
                     });

    EXPECT_LT (buffer.getSample (0, 23999), 0.2f);
    EXPECT_NEAR (buffer.getSample (0, 96255), 0.01f, 1.0e-5f); // released below the threshold
    EXPECT_NEAR (buffer.getSample (0, 96256 + 1200), 0.01f, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 3 * 48000 - 1), 0.01f, 1.0e-5f);
}
