/*
 * Drives a wet share that ramps to 0 and back over fadeTimeMs each way. Each half ends early once
 * the share is within 0.001 of its target.
 */
#include "engine/ModeCrossfade.h"

#include "engine/EngineMath.h"

namespace kiro::engine
{
void ModeCrossfade::prepare (double sampleRate) noexcept
{
    share.prepare (sampleRate, (double) fadeTimeMs * 0.001);
    // At 48 kHz the 10 ms fade is 480 samples, a countdown that ends each half if the threshold is
    // not reached first.
    fadeSamples = nearestInt ((double) fadeTimeMs * 0.001 * sampleRate);
    end();
}

void ModeCrossfade::end() noexcept
{
    share.snapTo (1.0f);
    state = State::idle;
    countdown = 0;
}

void ModeCrossfade::start() noexcept
{
    share.setTarget (0.0f);
    state = State::fadingOut;
    countdown = fadeSamples;
}

void ModeCrossfade::advance (float value) noexcept
{
    switch (state)
    {
        case State::fadingOut:
            if (--countdown < 1 || value <= 0.001f)
            {
                share.setTarget (1.0f);
                state = State::fadingIn;
                countdown = fadeSamples;
            }
            break;

        case State::fadingIn:
            if (--countdown < 1 || value >= 0.999f)
                end();
            break;

        case State::idle:
            break;
    }
}
} // namespace kiro::engine
