#pragma once

#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

// SSE2 wherever the target has it; elsewhere (or with KIRO_FLOAT_LANES_SSE
// defined as 0) plain loops over four floats, with the same results.
#ifndef KIRO_FLOAT_LANES_SSE
 #if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  #define KIRO_FLOAT_LANES_SSE 1
 #else
  #define KIRO_FLOAT_LANES_SSE 0
 #endif
#endif

#if KIRO_FLOAT_LANES_SSE
 #include <emmintrin.h>
#endif

namespace kiro::engine
{
/** Four float lanes processed together: a stereo frame (left, right, and the
    two again, so that every lane always holds a real value), or four
    consecutive samples of one signal. Every operation is the same IEEE
    single-precision operation per lane as on one float, so results are
    identical; only the lanes share the instructions. min and max return their
    second argument when either is NaN, so clampOf (v, lo, hi) passes a NaN v
    through as std::clamp does. */
struct FloatLanes
{
#if KIRO_FLOAT_LANES_SSE
    __m128 v;

    static FloatLanes of (float left, float right) noexcept { return { _mm_setr_ps (left, right, left, right) }; }
    static FloatLanes all (float x) noexcept { return { _mm_set1_ps (x) }; }
    static FloatLanes load (const float* four) noexcept { return { _mm_loadu_ps (four) }; }
    void store (float* four) const noexcept { _mm_storeu_ps (four, v); }
    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    static FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
    static FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    static FloatLanes abs (FloatLanes a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    static FloatLanes sqrt (FloatLanes a) noexcept { return { _mm_sqrt_ps (a.v) }; }
    static FloatLanes negate (FloatLanes a) noexcept { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }

    /** Comparisons per lane (false for NaN) and a select by their result. */
    struct Mask
    {
        __m128 m;
    };

    static Mask lessThan (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    static Mask lessOrEqual (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
    static Mask greaterThan (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    static Mask equal (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
    static Mask both (Mask a, Mask b) noexcept { return { _mm_and_ps (a.m, b.m) }; }
    static bool anyOf (Mask mask) noexcept { return _mm_movemask_ps (mask.m) != 0; }

    /** Lanes 0-1 of low, then lanes 2-3 of high. */
    static FloatLanes joinHalves (FloatLanes low, FloatLanes high) noexcept
    {
        return { _mm_shuffle_ps (low.v, high.v, _MM_SHUFFLE (3, 2, 1, 0)) };
    }

    /** Lanes 0-1 of a, then lanes 0-1 of b. */
    static FloatLanes joinLowHalves (FloatLanes a, FloatLanes b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }

    /** Lanes 0 and 2 of left, 1 and 3 of right: the left channel's values of
        one pair of frames with the right channel's of another. */
    static FloatLanes joinChannels (FloatLanes left, FloatLanes right) noexcept
    {
        const auto leftMask = _mm_castsi128_ps (_mm_setr_epi32 (-1, 0, -1, 0));
        return { _mm_or_ps (_mm_and_ps (leftMask, left.v), _mm_andnot_ps (leftMask, right.v)) };
    }

    /** Lanes 2-3 moved down to 0-1 (and kept in 2-3). */
    FloatLanes highHalf() const noexcept { return { _mm_movehl_ps (v, v) }; }

    /** Lanes 1, 0, 3, 2: each pair's lanes swapped. */
    FloatLanes swapNeighbours() const noexcept { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)) }; }

    static FloatLanes select (Mask mask, FloatLanes ifTrue, FloatLanes ifFalse) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (mask.m, ifTrue.v), _mm_andnot_ps (mask.m, ifFalse.v)) };
    }

    /** Rows to columns: lane i of row j becomes lane j of row i. */
    static void transpose (FloatLanes& a, FloatLanes& b, FloatLanes& c, FloatLanes& d) noexcept
    {
        _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v);
    }

    /** The framework filter's snapping of outputs within 1e-8 of zero to zero. */
    static FloatLanes snapToZero (FloatLanes a) noexcept
    {
        // |a| > 1e-8 is false for NaN, as both comparisons with +-1e-8 are.
        const auto outside = _mm_cmplt_ps (_mm_set1_ps (1.0e-8f), _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v));
        return { _mm_and_ps (a.v, outside) };
    }
#else
    float x[4];

    static FloatLanes of (float left, float right) noexcept { return { { left, right, left, right } }; }
    static FloatLanes all (float value) noexcept { return { { value, value, value, value } }; }
    static FloatLanes load (const float* four) noexcept { return { { four[0], four[1], four[2], four[3] } }; }
    void store (float* four) const noexcept { for (int i = 0; i < 4; ++i) four[i] = x[i]; }
    float left() const noexcept { return x[0]; }
    float right() const noexcept { return x[1]; }

    template <typename Operation>
    static FloatLanes each (FloatLanes a, FloatLanes b, Operation operation) noexcept
    {
        return { { operation (a.x[0], b.x[0]), operation (a.x[1], b.x[1]), operation (a.x[2], b.x[2]), operation (a.x[3], b.x[3]) } };
    }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p + q; }); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p - q; }); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p * q; }); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p / q; }); }

    static FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p < q ? p : q; }); }
    static FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float p, float q) { return p > q ? p : q; }); }
    static FloatLanes abs (FloatLanes a) noexcept { return each (a, a, [] (float p, float) { return std::abs (p); }); }
    static FloatLanes sqrt (FloatLanes a) noexcept { return each (a, a, [] (float p, float) { return std::sqrt (p); }); }
    static FloatLanes negate (FloatLanes a) noexcept { return each (a, a, [] (float p, float) { return -p; }); }

    struct Mask
    {
        bool m[4];
    };

    template <typename Comparison>
    static Mask compare (FloatLanes a, FloatLanes b, Comparison comparison) noexcept
    {
        return { { comparison (a.x[0], b.x[0]), comparison (a.x[1], b.x[1]), comparison (a.x[2], b.x[2]), comparison (a.x[3], b.x[3]) } };
    }

    static Mask lessThan (FloatLanes a, FloatLanes b) noexcept { return compare (a, b, [] (float p, float q) { return p < q; }); }
    static Mask lessOrEqual (FloatLanes a, FloatLanes b) noexcept { return compare (a, b, [] (float p, float q) { return p <= q; }); }
    static Mask greaterThan (FloatLanes a, FloatLanes b) noexcept { return compare (a, b, [] (float p, float q) { return p > q; }); }
    static Mask equal (FloatLanes a, FloatLanes b) noexcept { return compare (a, b, [] (float p, float q) { return p == q; }); }
    static Mask both (Mask a, Mask b) noexcept { return { { a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3] } }; }
    static bool anyOf (Mask mask) noexcept { return mask.m[0] || mask.m[1] || mask.m[2] || mask.m[3]; }

    static FloatLanes joinHalves (FloatLanes low, FloatLanes high) noexcept { return { { low.x[0], low.x[1], high.x[2], high.x[3] } }; }
    static FloatLanes joinLowHalves (FloatLanes a, FloatLanes b) noexcept { return { { a.x[0], a.x[1], b.x[0], b.x[1] } }; }
    static FloatLanes joinChannels (FloatLanes left, FloatLanes right) noexcept { return { { left.x[0], right.x[1], left.x[2], right.x[3] } }; }
    FloatLanes highHalf() const noexcept { return { { x[2], x[3], x[2], x[3] } }; }
    FloatLanes swapNeighbours() const noexcept { return { { x[1], x[0], x[3], x[2] } }; }

    static FloatLanes select (Mask mask, FloatLanes ifTrue, FloatLanes ifFalse) noexcept
    {
        FloatLanes result;
        for (int i = 0; i < 4; ++i)
            result.x[i] = mask.m[i] ? ifTrue.x[i] : ifFalse.x[i];
        return result;
    }

    static void transpose (FloatLanes& a, FloatLanes& b, FloatLanes& c, FloatLanes& d) noexcept
    {
        FloatLanes* rows[4] { &a, &b, &c, &d };
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                std::swap (rows[i]->x[j], rows[j]->x[i]);
    }

    static FloatLanes snapToZero (FloatLanes a) noexcept
    {
        for (auto& lane : a.x)
            JUCE_SNAP_TO_ZERO (lane);
        return a;
    }
#endif

    /** The first count (1 to 4) values, the last of them repeated in the
        lanes past them: a block's last, partial group of four. */
    static FloatLanes loadFirst (const float* values, int count) noexcept
    {
        float four[4];
        for (int i = 0; i < 4; ++i)
            four[i] = values[std::min (i, count - 1)];
        return load (four);
    }

    friend FloatLanes operator* (FloatLanes a, float b) noexcept { return a * all (b); }
    friend FloatLanes operator* (float a, FloatLanes b) noexcept { return all (a) * b; }
    friend FloatLanes operator+ (FloatLanes a, float b) noexcept { return a + all (b); }
    friend FloatLanes operator+ (float a, FloatLanes b) noexcept { return all (a) + b; }
    friend FloatLanes operator- (FloatLanes a, float b) noexcept { return a - all (b); }
    friend FloatLanes operator- (float a, FloatLanes b) noexcept { return all (a) - b; }
    friend FloatLanes operator/ (float a, FloatLanes b) noexcept { return all (a) / b; }

    /** v held to [lo, hi]; a NaN v stays NaN. */
    static FloatLanes clampOf (FloatLanes x, FloatLanes lo, FloatLanes hi) noexcept { return max (lo, min (hi, x)); }

    /** The lanes summed pairwise, and their smallest as std::min takes them:
        a block's totals from its running lanes. */
    float sumOfLanes() const noexcept
    {
        float lanes[4];
        store (lanes);
        return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    }

    float smallestLane() const noexcept
    {
        float lanes[4];
        store (lanes);
        return std::min (std::min (lanes[0], lanes[1]), std::min (lanes[2], lanes[3]));
    }

    /** A scalar function of every lane: the fallback for arguments a fast path does not take. */
    template <typename Function>
    FloatLanes eachLane (Function function) const noexcept
    {
        float lanes[4];
        store (lanes);
        for (auto& lane : lanes)
            lane = function (lane);
        return load (lanes);
    }
};

/** A stereo frame: lanes left, right, left, right. */
using Stereo = FloatLanes;

//==============================================================================
/* One function body for one float and for four lanes: a stage's per-sample
   arithmetic is a template on its sample type, and these are the operations
   that are spelt differently for the two. */
template <typename Sample>
inline Sample broadcast (float x) noexcept
{
    if constexpr (std::is_same_v<Sample, float>)
        return x;
    else
        return Sample::all (x);
}

inline float absOf (float x) noexcept { return std::abs (x); }
inline FloatLanes absOf (FloatLanes x) noexcept { return FloatLanes::abs (x); }

inline float maxOf (float a, float b) noexcept { return a < b ? b : a; }
inline FloatLanes maxOf (FloatLanes a, FloatLanes b) noexcept { return FloatLanes::max (a, b); }

inline float clampOf (float x, float lo, float hi) noexcept { return x < lo ? lo : (hi < x ? hi : x); }
inline FloatLanes clampOf (FloatLanes x, FloatLanes lo, FloatLanes hi) noexcept { return FloatLanes::clampOf (x, lo, hi); }

/** a < b ? ifLess : otherwise, per lane. */
inline float selectLess (float a, float b, float ifLess, float otherwise) noexcept { return a < b ? ifLess : otherwise; }
inline FloatLanes selectLess (FloatLanes a, FloatLanes b, FloatLanes ifLess, FloatLanes otherwise) noexcept
{
    return FloatLanes::select (FloatLanes::lessThan (a, b), ifLess, otherwise);
}

/** a > b ? ifGreater : otherwise, per lane. */
inline float selectGreater (float a, float b, float ifGreater, float otherwise) noexcept { return a > b ? ifGreater : otherwise; }
inline FloatLanes selectGreater (FloatLanes a, FloatLanes b, FloatLanes ifGreater, FloatLanes otherwise) noexcept
{
    return FloatLanes::select (FloatLanes::greaterThan (a, b), ifGreater, otherwise);
}

/** a == b ? ifEqual : otherwise, per lane. */
inline float selectEqual (float a, float b, float ifEqual, float otherwise) noexcept { return a == b ? ifEqual : otherwise; }
inline FloatLanes selectEqual (FloatLanes a, FloatLanes b, FloatLanes ifEqual, FloatLanes otherwise) noexcept
{
    return FloatLanes::select (FloatLanes::equal (a, b), ifEqual, otherwise);
}

/** A memoryless function of four lanes over samples [begin, end) of a
    block's channels in place (right null: left only): four samples at a
    time, then one lane each of the rest. */
template <typename Function>
inline void mapInFours (float* left, float* right, int begin, int end, const Function& function) noexcept
{
    const auto four = [&function] (float* samples, int n) { function (FloatLanes::load (samples + n)).store (samples + n); };
    const auto one = [&function] (float* samples, int n) { samples[n] = function (FloatLanes::all (samples[n])).left(); };
    auto n = begin;

    for (; n + 4 <= end; n += 4)
    {
        four (left, n);
        if (right != nullptr)
            four (right, n);
    }

    for (; n < end; ++n)
    {
        one (left, n);
        if (right != nullptr)
            one (right, n);
    }
}

/** fastExp of every lane: the same steps per lane. */
inline FloatLanes fastExp (FloatLanes x) noexcept
{
#if KIRO_FLOAT_LANES_SSE
    // Out of range or NaN in any lane: the float function's own handling.
    const auto inRange = _mm_and_ps (_mm_cmpgt_ps (x.v, _mm_set1_ps (-87.0f)), _mm_cmplt_ps (x.v, _mm_set1_ps (88.0f)));

    if (_mm_movemask_ps (inRange) != 0xf)
        return x.eachLane ([] (float lane) { return fastExp (lane); });

    const auto scaled = x * log2OfE;
    const auto half = FloatLanes::select (FloatLanes::lessThan (scaled, FloatLanes::all (0.0f)), FloatLanes::all (-0.5f),
                                          FloatLanes::all (0.5f));
    const auto k = _mm_cvttps_epi32 ((scaled + half).v);
    const auto p = expOfRemainder (expRemainder (x, FloatLanes { _mm_cvtepi32_ps (k) }));
    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    return p * FloatLanes { scale };
#else
    return x.eachLane ([] (float lane) { return fastExp (lane); });
#endif
}

/** fastLn of every lane: the same steps per lane. */
inline FloatLanes fastLn (FloatLanes x) noexcept
{
#if KIRO_FLOAT_LANES_SSE
    const auto bits = _mm_castps_si128 (x.v);
    const auto biased = _mm_srli_epi32 (bits, 23); // the sign bit makes negatives >= 256

    // Zero, subnormal, negative, infinite or NaN in any lane: the float function's own handling.
    const auto normal = _mm_and_si128 (_mm_cmpgt_epi32 (biased, _mm_setzero_si128()), _mm_cmplt_epi32 (biased, _mm_set1_epi32 (255)));
    if (_mm_movemask_ps (_mm_castsi128_ps (normal)) != 0xf)
        return x.eachLane ([] (float lane) { return fastLn (lane); });

    auto exponent = _mm_sub_epi32 (biased, _mm_set1_epi32 (127));
    auto mantissaBits = _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000));
    const auto high = _mm_cmpgt_epi32 (mantissaBits, _mm_set1_epi32 (0x3fb504f3));
    mantissaBits = _mm_sub_epi32 (mantissaBits, _mm_and_si128 (high, _mm_set1_epi32 (0x00800000)));
    exponent = _mm_sub_epi32 (exponent, high); // high is -1 where set

    return lnOfSplit (FloatLanes { _mm_castsi128_ps (mantissaBits) }, FloatLanes { _mm_cvtepi32_ps (exponent) });
#else
    return x.eachLane ([] (float lane) { return fastLn (lane); });
#endif
}

/** A linear envelope's level in dB, for one value or four: 1e-20 keeps
    silence finite. */
template <typename Sample>
inline Sample envelopeLevelDb (Sample envelope) noexcept
{
    return decibelsPerNeper * fastLn (maxOf (broadcast<Sample> (1.0e-20f), envelope + 1.0e-20f));
}
} // namespace kiro::engine
