#pragma once

#include "engine/EngineConstants.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Small numeric rules of the signal path. They run per sample, so they are
    inline, allocation-free and avoid libm where an approximation will do. */
namespace kiro::engine
{
/** e^(-1/y) for a time constant of y samples, by the [4/4] Padé approximant
    of exp: accurate for the small exponents of per-sample time constants,
    always in (0, 1). Its terms are multiplied through by y^4, so that one
    division takes the place of three in a row. */
inline float padeExpOfMinusInverse (double y) noexcept
{
    const auto y2 = y * y;
    const auto even = 1680.0 * y2 * y2 + 180.0 * y2 + 1.0;
    const auto odd = (840.0 * y2 + 20.0) * y;
    return (float) ((even - odd) / (even + odd));
}

/** One-pole coefficient for a time constant in ms; times under 50 us count as 50 us. */
inline float expCoefficient (double sampleRate, double timeMs) noexcept
{
    return padeExpOfMinusInverse ((timeMs > 0.05 ? timeMs : 0.05) * (sampleRate / 1000.0));
}

/** One-pole coefficient exp(-1 / (seconds x fs)), in double precision. */
inline float perSampleCoefficient (double sampleRate, double seconds) noexcept
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

/** One-pole coefficient that falls by 60 dB over timeMs (at least one sample). */
inline float exp60Coefficient (double sampleRate, double timeMs) noexcept
{
    const auto samples = timeMs * sampleRate / 1000.0;
    return padeExpOfMinusInverse ((samples > 1.0 ? samples : 1.0) / nepersPer60Decibels);
}

//==============================================================================
/* The fast exp and ln below exist for float and, in FloatLanes.h, for
   four lanes at once. Only the split of the argument into exponent and
   mantissa differs between the two; the polynomials are these templates,
   written once for both sample types. */

/** ln 2 in two parts, so that k ln 2 is exact in its first part. */
inline constexpr float ln2High = 0.693359375f;
inline constexpr float ln2Low = -2.12194440e-4f;

/** The k of x = k ln 2 + r with |r| <= ln 2 / 2, before rounding. */
inline constexpr float log2OfE = 1.44269504f;

/** r = x - k ln 2, for k as a float. */
template <typename Sample>
inline Sample expRemainder (Sample x, Sample k) noexcept
{
    return (x - k * ln2High) - k * ln2Low;
}

/** e^r for |r| <= ln 2 / 2: a polynomial in pairs (Estrin) rather than one
    long chain, since the gain computer's result feeds the next sample and
    latency counts. */
template <typename Sample>
inline Sample expOfRemainder (Sample r) noexcept
{
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto low = 5.0000001201e-1f + 1.6666665459e-1f * r;
    const auto middle = 4.1665795894e-2f + 8.3334519073e-3f * r;
    const auto high = 1.3981999507e-3f + 1.9875691500e-4f * r;
    return (low + r2 * middle + r4 * high) * r2 + r + 1.0f;
}

/** ln of m 2^e for m in [sqrt(1/2), sqrt(2)): ln (1 + u) as u - u^2/2 plus
    u^3 times a series q, its small terms summed apart from the large ones, so
    that the feedback type's side-chain, which waits on each sample's level,
    waits on a short chain of operations. */
template <typename Sample>
inline Sample lnOfSplit (Sample m, Sample e) noexcept
{
    const auto u = m - 1.0f;
    const auto u2 = u * u;
    const auto u4 = u2 * u2;
    const auto q01 = 3.3333331174e-1f - 2.4999993993e-1f * u;
    const auto q23 = 2.0000714765e-1f - 1.6668057665e-1f * u;
    const auto q45 = 1.4249322787e-1f - 1.2420140846e-1f * u;
    const auto q67 = 1.1676998740e-1f - 1.1514610310e-1f * u;
    const auto q = (q01 + u2 * q23) + u4 * ((q45 + u2 * q67) + u4 * 7.0376836292e-2f);
    const auto small = ln2Low * e + -0.5f * u2;
    const auto large = u + ln2High * e;
    return (q * (u * u2) + small) + large;
}

/** e^x within 2e-7 relative of the exact value (a float's own rounding is
    6e-8) for |x| < 80, inline: no library call in the per-sample path.
    x = k ln 2 + r with |r| <= ln 2 / 2; e^r by a polynomial; 2^k into the
    exponent. Results of x < -87 are 0 and of x > 88 infinite; NaN stays NaN. */
inline float fastExp (float x) noexcept
{
    if (! (x > -87.0f && x < 88.0f))
        return x > 0.0f ? std::numeric_limits<float>::infinity() : (x == x ? 0.0f : x);

    const auto scaled = x * log2OfE;
    const auto k = (int) (scaled + (scaled < 0.0f ? -0.5f : 0.5f));
    const auto p = expOfRemainder (expRemainder (x, (float) k));

    const auto bits = (std::uint32_t) (k + 127) << 23;
    float scale = 0.0f;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

/** The linear gain of a level in dB through fastExp, exactly 1 at 0 dB: one
    value (float) or several side by side (FloatLanes, whose fastExp is in
    FloatLanes.h). */
template <typename Sample>
inline Sample gainOfDb (Sample decibels) noexcept
{
    return fastExp (decibels * nepersPerDecibel);
}

/** Natural logarithm within 2e-7 of the exact value for positive normal x,
    inline; other arguments go to the library, so 0, subnormals, infinities
    and NaN give what std::log gives. */
inline float fastLn (float x) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto biased = (int) (bits >> 23); // the sign bit makes negatives >= 256

    if (biased < 1 || biased > 254)
        return std::log (x);

    // x = m 2^e with m in [sqrt(1/2), sqrt(2)).
    auto exponent = biased - 127;
    auto mantissaBits = (bits & 0x007fffffu) | 0x3f800000u;

    if (mantissaBits > 0x3fb504f3u)
    {
        mantissaBits -= 0x00800000u;
        ++exponent;
    }

    float m = 0.0f;
    std::memcpy (&m, &mantissaBits, sizeof (m));
    return lnOfSplit (m, (float) exponent);
}

/** One-pole smoothing step of y toward x with coefficient c: one value
    (float) or several side by side (FloatLanes). */
template <typename Sample>
Sample onePole (Sample y, Sample x, Sample c) noexcept
{
    return x + (y - x) * c;
}

/** 10^(dB/20), by the library: for block-rate conversions. */
inline float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}

/** The intake's dB-to-gain rule: silence (-100 dB or less, or NaN) is held at
    1e-6, so a multiplicative smoother always has a positive value to ramp from. */
inline float intakeGainFromDb (float decibels) noexcept
{
    return decibels > -100.0f ? decibelsToGain (decibels) : 1.0e-6f;
}

/** Nearest integer with halves away from zero, as lround, but inline (x - trunc x
    is exact). For values within the range of int. */
inline int nearestInt (double x) noexcept
{
    if (! (x > -2.0e9 && x < 2.0e9))
        return (int) std::lround (x);

    const auto whole = (int) x;
    const auto fraction = x - (double) whole;
    return whole + (int) (fraction >= 0.5) - (int) (fraction <= -0.5);
}

/** The approximately-equal rule for smoother targets: a relative tolerance of
    one float epsilon, or a difference below the smallest normal float. */
inline bool isApproximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    const auto larger = std::abs (a) > std::abs (b) ? std::abs (a) : std::abs (b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * larger;
}
} // namespace kiro::engine
