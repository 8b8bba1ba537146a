#pragma once

#include "engine/Biquad.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** A biquad of both channels: the framework's transposed direct form II with
    the same snapping of tiny outputs to zero, without the framework filter's
    lock. The two states share one vector (v1 left, right, v2 left, right) and
    so do the coefficient pairs. */
class StereoBiquad
{
public:
    /** The design, its states cleared. */
    explicit StereoBiquad (const BiquadCoefficients& c = {}) noexcept
        : b0 (Stereo::all (c.b0)), b1b2 (pairs (c.b1, c.b2)), a1a2 (pairs (c.a1, c.a2)), v1v2 (Stereo::all (0.0f))
    {
    }

    /** One frame. */
    Stereo process (Stereo in) noexcept { return step (*this, v1v2, in); }

    /** A run of frames on a copy of the states, with the filter's
        coefficients, which must stay as they are over the run; finish()
        writes the states back. */
    class Pass
    {
    public:
        explicit Pass (StereoBiquad& filterToRun) noexcept : filter (&filterToRun), v1v2 (filterToRun.v1v2) {}

        Stereo process (Stereo in) noexcept { return step (*filter, v1v2, in); }

        /** A mono pass leaves the right channel's states alone. */
        void finish (bool stereo) noexcept { filter->takeStates (v1v2, stereo); }

    private:
        StereoBiquad* filter;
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

    /** Takes back the states of a copy of this filter; a mono copy leaves
        the right channel's alone. */
    void takeStates (const StereoBiquad& copy, bool stereo) noexcept { takeStates (copy.v1v2, stereo); }

private:
    void takeStates (Stereo states, bool stereo) noexcept { v1v2 = stereo ? states : Stereo::joinChannels (states, v1v2); }

    static Stereo step (const StereoBiquad& c, Stereo& v1v2, Stereo in) noexcept
    {
        const auto out = Stereo::snapToZero (c.b0 * in + lowPairTwice (v1v2));
        // v1 = b1 in + v2 - a1 out, v2 = b2 in - a2 out.
        v1v2 = (c.b1b2 * in - c.a1a2 * out) + highPairDown (v1v2);
        return out;
    }

    static Stereo pairs (float low, float high) noexcept
    {
        const float lanes[4] { low, low, high, high };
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
