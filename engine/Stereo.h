#pragma once

#include "engine/Biquad.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define KIRO_STEREO_SSE 1
#else
 #define KIRO_STEREO_SSE 0
#endif

namespace kiro::engine
{
/** The left and right samples of one frame, processed together. Every
    operation is the same IEEE single-precision operation per channel as the
    scalar code, so results are identical; only the two channels share the
    instructions. min and max return their second argument when either is NaN,
    so clampOf (v, lo, hi) passes a NaN v through as the scalar clamps do. */
struct Stereo
{
#if KIRO_STEREO_SSE
    __m128 v;

    static Stereo of (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    static Stereo all (float x) noexcept { return { _mm_set1_ps (x) }; }
    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend Stereo operator+ (Stereo a, Stereo b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Stereo operator- (Stereo a, Stereo b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Stereo operator* (Stereo a, Stereo b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Stereo operator/ (Stereo a, Stereo b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    static Stereo min (Stereo a, Stereo b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
    static Stereo max (Stereo a, Stereo b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    static Stereo abs (Stereo a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    static Stereo sqrt (Stereo a) noexcept { return { _mm_sqrt_ps (a.v) }; }

    /** Per channel: a > b ? ifGreater : otherwise (false for NaN). */
    static Stereo selectGreater (Stereo a, Stereo b, Stereo ifGreater, Stereo otherwise) noexcept
    {
        const auto mask = _mm_cmpgt_ps (a.v, b.v);
        return { _mm_or_ps (_mm_and_ps (mask, ifGreater.v), _mm_andnot_ps (mask, otherwise.v)) };
    }

    /** The framework filter's snapping of outputs within 1e-8 of zero to zero. */
    static Stereo snapToZero (Stereo a) noexcept
    {
        const auto outside = _mm_or_ps (_mm_cmplt_ps (a.v, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (a.v, _mm_set1_ps (1.0e-8f)));
        return { _mm_and_ps (a.v, outside) };
    }
#else
    float l, r;

    static Stereo of (float left, float right) noexcept { return { left, right }; }
    static Stereo all (float x) noexcept { return { x, x }; }
    float left() const noexcept { return l; }
    float right() const noexcept { return r; }

    friend Stereo operator+ (Stereo a, Stereo b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend Stereo operator- (Stereo a, Stereo b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend Stereo operator* (Stereo a, Stereo b) noexcept { return { a.l * b.l, a.r * b.r }; }
    friend Stereo operator/ (Stereo a, Stereo b) noexcept { return { a.l / b.l, a.r / b.r }; }

    static float min1 (float a, float b) noexcept { return a < b ? a : b; }
    static float max1 (float a, float b) noexcept { return a > b ? a : b; }
    static Stereo min (Stereo a, Stereo b) noexcept { return { min1 (a.l, b.l), min1 (a.r, b.r) }; }
    static Stereo max (Stereo a, Stereo b) noexcept { return { max1 (a.l, b.l), max1 (a.r, b.r) }; }
    static Stereo abs (Stereo a) noexcept { return { std::abs (a.l), std::abs (a.r) }; }
    static Stereo sqrt (Stereo a) noexcept { return { std::sqrt (a.l), std::sqrt (a.r) }; }

    static Stereo selectGreater (Stereo a, Stereo b, Stereo ifGreater, Stereo otherwise) noexcept
    {
        return { a.l > b.l ? ifGreater.l : otherwise.l, a.r > b.r ? ifGreater.r : otherwise.r };
    }

    static Stereo snapToZero (Stereo a) noexcept
    {
        JUCE_SNAP_TO_ZERO (a.l);
        JUCE_SNAP_TO_ZERO (a.r);
        return a;
    }
#endif

    friend Stereo operator* (Stereo a, float b) noexcept { return a * all (b); }
    friend Stereo operator* (float a, Stereo b) noexcept { return all (a) * b; }
    friend Stereo operator+ (Stereo a, float b) noexcept { return a + all (b); }
    friend Stereo operator+ (float a, Stereo b) noexcept { return all (a) + b; }
    friend Stereo operator- (Stereo a, float b) noexcept { return a - all (b); }
    friend Stereo operator- (float a, Stereo b) noexcept { return all (a) - b; }

    /** v held to [lo, hi]; a NaN v stays NaN. */
    static Stereo clampOf (Stereo x, Stereo lo, Stereo hi) noexcept { return max (lo, min (hi, x)); }
};

/** A biquad of both channels, its states held in registers for one pass over
    a block: the framework's arithmetic, as in processBiquad. */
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
