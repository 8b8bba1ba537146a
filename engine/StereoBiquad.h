#pragma once

#include "engine/Biquad.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** A biquad of both channels, its states held in registers for one pass over
    a block. The framework's transposed direct form II, with the same
    arithmetic in the same order and the same snapping of tiny outputs to
    zero, but inline and without the framework filter's lock. */
class StereoBiquad
{
public:
    StereoBiquad() noexcept : StereoBiquad ({}, {}, {}) {}

    StereoBiquad (const BiquadCoefficients& c, const BiquadState& left, const BiquadState& right) noexcept
        : b0 (Stereo::all (c.b0)), b1 (Stereo::all (c.b1)), b2 (Stereo::all (c.b2)),
          a1 (Stereo::all (c.a1)), a2 (Stereo::all (c.a2)),
          v1 (Stereo::of (left.v1, right.v1)), v2 (Stereo::of (left.v2, right.v2))
    {
    }

    Stereo process (Stereo in) noexcept
    {
        const auto out = Stereo::snapToZero (b0 * in + v1);
        v1 = b1 * in - a1 * out + v2;
        v2 = b2 * in - a2 * out;
        return out;
    }

    /** Writes the states back; a mono pass leaves the right channel's alone. */
    void store (BiquadState& left, BiquadState& right, bool stereo) const noexcept
    {
        left = { v1.left(), v2.left() };
        if (stereo)
            right = { v1.right(), v2.right() };
    }

private:
    Stereo b0, b1, b2, a1, a2, v1, v2;
};
} // namespace kiro::engine
