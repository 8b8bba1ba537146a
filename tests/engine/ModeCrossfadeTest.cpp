/*
 * ModeCrossfade is a gain that, after start(), falls from 1 to 0 and climbs back over equal spans.
 * DualMonoSwitch holds a parameter change back for a fixed span before it takes effect. At 48 kHz
 * each span is 480 samples.
 */
#include "engine/DualMonoSwitch.h"
#include "engine/ModeCrossfade.h"

#include <gtest/gtest.h>

using namespace kiro::engine;

TEST (ModeCrossfade, DipsToDryOverTenMillisecondsAndReturnsOverTheNextTen)
{
    ModeCrossfade crossfade;
    crossfade.prepare (48000.0); // 480 steps each way
    // Before start() the crossfade passes full gain.
    EXPECT_EQ (crossfade.next(), 1.0f);

    crossfade.start();

    struct Case
    {
        int sample; // 1-based count of next() calls after start
        float value;
        ModeCrossfade::State state;
    };

    // Each step is 1/480: after 240 calls the gain is 1 - 240/480 = 0.5. At 480 calls it reaches
    // 0, already in fadingIn, and at 960 it is back at 1 and idle.
    const Case cases[] {
        { 1, 1.0f - 1.0f / 480.0f, ModeCrossfade::State::fadingOut },
        { 240, 0.5f, ModeCrossfade::State::fadingOut },
        { 480, 0.0f, ModeCrossfade::State::fadingIn },
        { 720, 0.5f, ModeCrossfade::State::fadingIn },
        { 960, 1.0f, ModeCrossfade::State::idle },
        { 961, 1.0f, ModeCrossfade::State::idle },
    };

    int calls = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sample);
        float value = 0.0f;
        // calls accumulates across cases, so the cases must be in rising order.
        while (calls < c.sample)
        {
            value = crossfade.next();
            ++calls;
        }
        EXPECT_NEAR (value, c.value, 1.0e-4);
        EXPECT_EQ (crossfade.getState(), c.state);
    }
}

TEST (ModeCrossfade, ARestartWhileFadingInTurnsBackFromWhereItIs)
{
    ModeCrossfade crossfade;
    crossfade.prepare (48000.0);
    crossfade.start();

    // 720 calls leave the fade half-way back up, at 0.5.
    for (int n = 0; n < 480 + 240; ++n)
        crossfade.next();

    crossfade.start();
    const auto first = crossfade.next();
    // From 0.5 the step is 0.5/480, so the turn back down reaches 0 in another 480 calls.
    EXPECT_NEAR (first, 0.5f - 0.5f / 480.0f, 1.0e-4);
    EXPECT_EQ (crossfade.getState(), ModeCrossfade::State::fadingOut);

    // end() drops the fade at once, back to full gain and idle.
    crossfade.end();
    EXPECT_EQ (crossfade.next(), 1.0f);
    EXPECT_EQ (crossfade.getState(), ModeCrossfade::State::idle);
}

TEST (DualMonoSwitch, SwitchesTenMillisecondsLaterAndIgnoresAToggleWithinThem)
{
    DualMonoSwitch dualMono;
    dualMono.prepare (48000.0, false);

    // Returns the number of step() calls until one reports a switch, committing it, or -1 if none
    // comes within 2000.
    const auto samplesUntilSwitch = [&]
    {
        for (int n = 1; n <= 2000; ++n)
            if (dualMono.step())
            {
                dualMono.commit();
                return n;
            }
        return -1;
    };

    dualMono.setParameter (true);
    // 480 samples are 10 ms at 48 kHz.
    EXPECT_EQ (samplesUntilSwitch(), 480);
    EXPECT_TRUE (dualMono.isDualMono());

    dualMono.setParameter (false);
    for (int n = 0; n < 200; ++n)
        ASSERT_FALSE (dualMono.step());
    // Turning the parameter back within the 480 samples cancels the pending switch, so nothing is
    // committed.
    dualMono.setParameter (true); // back within 10 ms
    EXPECT_EQ (samplesUntilSwitch(), -1);
    EXPECT_TRUE (dualMono.isDualMono());

    dualMono.snapTo (false);
    EXPECT_FALSE (dualMono.isDualMono());
    // snapTo applies the value at once and leaves nothing pending.
    EXPECT_EQ (dualMono.advance (2000), -1); // nothing pending
}
