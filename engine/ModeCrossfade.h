#pragma once

#include "engine/BlockRamp.h"
#include "engine/EngineSmoother.h"

namespace kiro::engine
{
/** Hides a change of compressor type, limiter mode or release mode: the wet
    share dips to 0 over 10 ms, then returns over the next 10 ms. */
class ModeCrossfade
{
public:
    enum class State
    {
        idle,
        fadingOut,
        fadingIn
    };

    static constexpr float fadeTimeMs = 10.0f;

    void prepare (double sampleRate) noexcept;

    /** Ends any crossfade: value and target 1, idle. */
    void end() noexcept;

    /** A 10 ms ramp to 0 from wherever the value is. */
    void start() noexcept;

    /** The next wet share (1 = all wet), advancing the state machine. */
    float next() noexcept
    {
        const auto value = share.next();
        if (state != State::idle)
            advance (value);
        return value;
    }

    /** A block's wet shares: each mix amount times the next share. Idle, the
        share stays 1, so the mix amounts themselves. */
    BlockRamp applyTo (BlockRamp mixAmounts, float* storage, int numSamples) noexcept
    {
        if (state == State::idle)
            return mixAmounts;

        for (int n = 0; n < numSamples; ++n)
            storage[n] = next() * mixAmounts[n];

        return { storage, 0.0f };
    }

    State getState() const noexcept { return state; }

private:
    void advance (float value) noexcept;

    LinearSmoother share;
    State state = State::idle;
    int countdown = 0;
    int fadeSamples = 0;
};
} // namespace kiro::engine
