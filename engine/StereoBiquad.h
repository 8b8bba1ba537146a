#pragma once

#include "engine/Biquad.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
/** A biquad of both channels, kept in the lanes a pass runs it in and copied
    into registers for one pass over a block. The framework's transposed direct form II with the same snapping
    of tiny outputs to zero, but inline and without the framework filter's
    lock. The two states share one vector (v1 left, right, v2 left, right) and
    so do the coefficient pairs, which leaves four registers per filter. */
class StereoBiquad
{
public:
    /** The design, its states cleared. */
    explicit StereoBiquad (const BiquadCoefficients& c = {}) noexcept
        : b0 (Stereo::all (c.b0)), b1b2 (pairs (c.b1, c.b2)), a1a2 (pairs (c.a1, c.a2)), v1v2 (Stereo::all (0.0f))
    {
    }

    Stereo process (Stereo in) noexcept { return step (*this, v1v2, in); }

    /** A block in place. A mono block (right null) runs its channel in both
        lanes and keeps only the left state. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        const auto stereo = right != nullptr;

        // Mono: the right lane is written first, so that the left one stays.
        runVectorised<WideRounding::asBaseline> ([this, l = left, r = stereo ? right : left, numSamples, stereo]
        {
            auto states = v1v2;

            for (int n = 0; n < numSamples; ++n)
            {
                const auto out = step (*this, states, Stereo::of (l[n], r[n]));
                r[n] = out.right();
                l[n] = out.left();
            }

            takeStates (states, stereo);
        });
    }

    /** A pass that holds only the states in registers and reads the
        coefficients where the filter keeps them, so that a block's set-up
        copies one vector in and out rather than four. The filter must stay
        put and keep its coefficients over the pass. */
    class StatesPass
    {
    public:
        explicit StatesPass (const StereoBiquad& filterToRun) noexcept : filter (&filterToRun), v1v2 (filterToRun.v1v2) {}

        Stereo process (Stereo in) noexcept { return step (*filter, v1v2, in); }

    private:
        friend class StereoBiquad;
        const StereoBiquad* filter;
        Stereo v1v2;
    };

    /** New coefficients; the states carry on. */
    void setCoefficients (const BiquadCoefficients& c) noexcept
    {
        b0 = Stereo::all (c.b0);
        b1b2 = pairs (c.b1, c.b2);
        a1a2 = pairs (c.a1, c.a2);
    }

    void clearStates() noexcept { v1v2 = Stereo::all (0.0f); }

    /** Takes back the states of a pass copied from this filter; a mono pass
        leaves the right channel's alone. */
    void takeStates (const StereoBiquad& pass, bool stereo) noexcept
    {
        v1v2 = stereo ? pass.v1v2 : Stereo::joinChannels (pass.v1v2, v1v2);
    }

    void takeStates (const StatesPass& pass, bool stereo) noexcept { takeStates (pass.v1v2, stereo); }

private:
    void takeStates (Stereo states, bool stereo) noexcept { v1v2 = stereo ? states : Stereo::joinChannels (states, v1v2); }

public:

private:
    static Stereo step (const StereoBiquad& c, Stereo& v1v2, Stereo in) noexcept
    {
        const auto out = Stereo::snapToZero (c.b0 * in + lowPairTwice (v1v2));
        // v1 = b1 in + v2 - a1 out, v2 = b2 in - a2 out: out's chain is one multiply and one subtraction.
        v1v2 = (c.b1b2 * in - c.a1a2 * out) + highPairDown (v1v2);
        return out;
    }

    static Stereo pairs (float low, float high) noexcept { return pairs (low, low, high, high); }

    static Stereo pairs (float a, float b, float c, float d) noexcept
    {
        const float lanes[4] { a, b, c, d };
        return Stereo::load (lanes);
    }

    /** Lanes 0, 1, 0, 1. */
    static Stereo lowPairTwice (Stereo x) noexcept
    {
#if KIRO_FLOAT_LANES_SSE
        return { _mm_movelh_ps (x.v, x.v) };
#else
        return { { x.x[0], x.x[1], x.x[0], x.x[1] } };
#endif
    }

    /** Lanes 2, 3, then zeros. */
    static Stereo highPairDown (Stereo x) noexcept
    {
#if KIRO_FLOAT_LANES_SSE
        return { _mm_castsi128_ps (_mm_srli_si128 (_mm_castps_si128 (x.v), 8)) };
#else
        return { { x.x[2], x.x[3], 0.0f, 0.0f } };
#endif
    }

    Stereo b0, b1b2, a1a2, v1v2;
};
} // namespace kiro::engine
