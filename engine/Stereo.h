#pragma once

#include "engine/Biquad.h"
#include "engine/EngineMath.h"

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

    /** Comparisons per channel (false for NaN) and a select by their result. */
    struct Mask
    {
        __m128 m;
    };

    static Mask lessThan (Stereo a, Stereo b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    static Mask lessOrEqual (Stereo a, Stereo b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
    static Mask equal (Stereo a, Stereo b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
    static Stereo select (Mask mask, Stereo ifTrue, Stereo ifFalse) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (mask.m, ifTrue.v), _mm_andnot_ps (mask.m, ifFalse.v)) };
    }

    static Stereo negate (Stereo a) noexcept { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }

    /** Per channel: a > b ? ifGreater : otherwise (false for NaN). */
    static Stereo selectGreater (Stereo a, Stereo b, Stereo ifGreater, Stereo otherwise) noexcept
    {
        const auto mask = _mm_cmpgt_ps (a.v, b.v);
        return { _mm_or_ps (_mm_and_ps (mask, ifGreater.v), _mm_andnot_ps (mask, otherwise.v)) };
    }

    /** Per channel: a == b ? ifEqual : otherwise. */
    static Stereo selectEqual (Stereo a, Stereo b, Stereo ifEqual, Stereo otherwise) noexcept
    {
        const auto mask = _mm_cmpeq_ps (a.v, b.v);
        return { _mm_or_ps (_mm_and_ps (mask, ifEqual.v), _mm_andnot_ps (mask, otherwise.v)) };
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

    struct Mask
    {
        bool l, r;
    };

    static Mask lessThan (Stereo a, Stereo b) noexcept { return { a.l < b.l, a.r < b.r }; }
    static Mask lessOrEqual (Stereo a, Stereo b) noexcept { return { a.l <= b.l, a.r <= b.r }; }
    static Mask equal (Stereo a, Stereo b) noexcept { return { a.l == b.l, a.r == b.r }; }
    static Stereo select (Mask mask, Stereo ifTrue, Stereo ifFalse) noexcept
    {
        return { mask.l ? ifTrue.l : ifFalse.l, mask.r ? ifTrue.r : ifFalse.r };
    }

    static Stereo negate (Stereo a) noexcept { return { -a.l, -a.r }; }

    static Stereo selectGreater (Stereo a, Stereo b, Stereo ifGreater, Stereo otherwise) noexcept
    {
        return { a.l > b.l ? ifGreater.l : otherwise.l, a.r > b.r ? ifGreater.r : otherwise.r };
    }

    static Stereo selectEqual (Stereo a, Stereo b, Stereo ifEqual, Stereo otherwise) noexcept
    {
        return { a.l == b.l ? ifEqual.l : otherwise.l, a.r == b.r ? ifEqual.r : otherwise.r };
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

/** fastExp of both channels: the same steps per channel. */
forcedinline Stereo fastExp (Stereo x) noexcept
{
#if KIRO_STEREO_SSE
    // Out of range or NaN in either channel: the scalar function's own handling.
    const auto inRange = _mm_and_ps (_mm_cmpgt_ps (x.v, _mm_set1_ps (-87.0f)), _mm_cmplt_ps (x.v, _mm_set1_ps (88.0f)));

    if ((_mm_movemask_ps (inRange) & 3) != 3)
        return Stereo::of (fastExp (x.left()), fastExp (x.right()));

    const auto scaled = x * 1.44269504f;
    const auto half = Stereo { _mm_or_ps (_mm_and_ps (_mm_cmplt_ps (scaled.v, _mm_setzero_ps()), _mm_set1_ps (-0.5f)),
                                          _mm_andnot_ps (_mm_cmplt_ps (scaled.v, _mm_setzero_ps()), _mm_set1_ps (0.5f))) };
    const auto k = _mm_cvttps_epi32 ((scaled + half).v);
    const auto kf = Stereo { _mm_cvtepi32_ps (k) };
    const auto r = (x - kf * 0.693359375f) + kf * 2.12194440e-4f;
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto low = 5.0000001201e-1f + 1.6666665459e-1f * r;
    const auto middle = 4.1665795894e-2f + 8.3334519073e-3f * r;
    const auto high = 1.3981999507e-3f + 1.9875691500e-4f * r;
    const auto p = (low + r2 * middle + r4 * high) * r2 + r + 1.0f;
    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    return p * Stereo { scale };
#else
    return Stereo::of (fastExp (x.left()), fastExp (x.right()));
#endif
}

/** fastLn of both channels: the same steps per channel. */
forcedinline Stereo fastLn (Stereo x) noexcept
{
#if KIRO_STEREO_SSE
    const auto bits = _mm_castps_si128 (x.v);
    const auto biased = _mm_srli_epi32 (bits, 23); // the sign bit makes negatives >= 256
    const auto normal = _mm_and_si128 (_mm_cmpgt_epi32 (biased, _mm_setzero_si128()),
                                       _mm_cmplt_epi32 (biased, _mm_set1_epi32 (255)));

    // Zero, subnormal, negative, infinite or NaN in either channel: the scalar function's own handling.
    if ((_mm_movemask_ps (_mm_castsi128_ps (normal)) & 3) != 3)
        return Stereo::of (fastLn (x.left()), fastLn (x.right()));

    auto exponent = _mm_sub_epi32 (biased, _mm_set1_epi32 (127));
    auto mantissaBits = _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000));
    const auto high = _mm_cmpgt_epi32 (mantissaBits, _mm_set1_epi32 (0x3fb504f3));
    mantissaBits = _mm_sub_epi32 (mantissaBits, _mm_and_si128 (high, _mm_set1_epi32 (0x00800000)));
    exponent = _mm_sub_epi32 (exponent, high); // high is -1 where set

    const auto u = Stereo { _mm_castsi128_ps (mantissaBits) } - 1.0f;
    const auto u2 = u * u;
    const auto u4 = u2 * u2;
    const auto e = Stereo { _mm_cvtepi32_ps (exponent) };
    const auto q01 = 3.3333331174e-1f - 2.4999993993e-1f * u;
    const auto q23 = 2.0000714765e-1f - 1.6668057665e-1f * u;
    const auto q45 = 1.4249322787e-1f - 1.2420140846e-1f * u;
    const auto q67 = 1.1676998740e-1f - 1.1514610310e-1f * u;
    const auto q = (q01 + u2 * q23) + u4 * ((q45 + u2 * q67) + u4 * 7.0376836292e-2f);
    auto y = q * u * u2;
    y = y + -2.12194440e-4f * e;
    y = y + -0.5f * u2;
    return u + y + 0.693359375f * e;
#else
    return Stereo::of (fastLn (x.left()), fastLn (x.right()));
#endif
}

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
