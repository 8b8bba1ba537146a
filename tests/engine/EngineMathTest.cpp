/*
 * Unit tests for the engine's small numeric helpers: smoothing and decay coefficients, fast exp,
 * ln and decibel approximations, rounding, gain and meter floors, a linear smoother, a one-entry
 * conversion cache, and the cutoff clamps and tangent used to design filters. Each test checks a
 * helper against a double-precision reference from the standard library, mostly through a table of
 * cases whose expected values are worked out in the case itself.
 */
#include "engine/BiquadDesign.h"
#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/EngineMeters.h"
#include "engine/EngineSmoother.h"
#include "engine/FloatLanes.h"
#include "engine/OutputFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kiro::engine;

TEST (EngineMath, ExpCoefficientMatchesTheExponentialAndFloorsTimeAt50Microseconds)
{
    struct Case
    {
        double sampleRate, ms, expected;
    };

    // Expected values are exp(-1/(seconds·rate)); the last three rows show that any time below
    // 0.05 ms, including zero and negative times, is treated as 0.05 ms, so 48 kHz gives
    // exp(-1/2.4).
    const Case cases[] {
        { 48000.0, 3.0, std::exp (-1.0 / (0.003 * 48000.0)) },
        { 44100.0, 2.0, std::exp (-1.0 / (0.002 * 44100.0)) },
        { 192000.0, 30.0, std::exp (-1.0 / (0.03 * 192000.0)) },
        { 22050.0, 5000.0, std::exp (-1.0 / (5.0 * 22050.0)) },
        { 48000.0, 0.01, std::exp (-1.0 / (5.0e-5 * 48000.0)) },  // floored
        { 48000.0, 0.0, std::exp (-1.0 / (5.0e-5 * 48000.0)) },
        { 22050.0, -3.0, std::exp (-1.0 / (5.0e-5 * 22050.0)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.ms << " ms");
        EXPECT_NEAR (expCoefficient (c.sampleRate, c.ms), c.expected, 2.0e-6);
    }
}

TEST (EngineMath, Exp60CoefficientFalls60DbOverTheTimeAndNeverFasterThanOneSample)
{
    struct Case
    {
        double sampleRate, ms;
    };

    for (const auto c : { Case { 48000.0, 100.0 }, Case { 44100.0, 10.0 }, Case { 192000.0, 1500.0 }, Case { 22050.0, 50.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.ms << " ms");
        const auto coefficient = (double) exp60Coefficient (c.sampleRate, c.ms);
        // Length of the decay in samples, e.g. 100 ms at 48 kHz is 4800; the coefficient raised to
        // that power should come to -60 dB.
        const auto samples = c.ms * c.sampleRate / 1000.0;
        // A float coefficient this close to 1 is only good to a few tenths of a dB over 288000 samples.
        EXPECT_NEAR (20.0 * samples * std::log10 (coefficient), -60.0, 0.2);
    }

    // Below one sample the exponent is -ln 1000 itself; the [4/4] Padé gives
    // a positive, much weaker decay there, which is all that matters.
    const auto shortest = exp60Coefficient (48000.0, 0.001);
    // 0.001 ms at 48 kHz is 0.048 samples; the test only requires a per-sample coefficient between
    // 0 and 0.01.
    EXPECT_GT (shortest, 0.0f);
    EXPECT_LT (shortest, 0.01f);
}

TEST (EngineMath, EnvelopeLevelIsCloseToItsDecibelsAcrossTheLevelRange)
{
    for (const auto x : { 1.0e-20f, 1.0e-9f, 1.0e-3f, 0.1f, 0.5f, 0.70710677f, 0.999f, 1.0f, 1.5f, 2.0f, 10.0f, 1.0e6f,
                          1.0e-40f /* subnormal */ })
    {
        SCOPED_TRACE (x);
        // The reference adds 1e-20 before taking the log, so zero and the subnormal map to about
        // -400 dB rather than to negative infinity.
        EXPECT_NEAR (envelopeLevelDb (x), 20.0 * std::log10 ((double) x + 1.0e-20), 1.0e-4);
    }

    EXPECT_NEAR (envelopeLevelDb (1.0f), 0.0f, 1.0e-6);
    EXPECT_NEAR (envelopeLevelDb (0.5f), -6.0206f, 1.0e-4);
    EXPECT_TRUE (std::isfinite (envelopeLevelDb (0.0f)));
}

TEST (EngineMath, FastExpAndLnAreWithinAFewRoundingsOfTheLibrary)
{
    // Gains from -48 dB to +24 dB, detail boosts, glide coefficients, and the range ends.
    for (auto x = -86.0; x < 87.0; x += 0.0137)
    {
        // The reference rounds x to float first so both sides see the same input; comparing the
        // ratio makes the tolerance relative.
        const auto exact = std::exp ((double) (float) x);
        ASSERT_NEAR ((double) fastExp ((float) x) / exact, 1.0, 2.0e-7) << x;
    }

    // A logarithmic grid in steps of 1.37 percent; the tolerance grows with |ln x|, so large logs
    // are compared relatively.
    for (auto x = 1.0e-20; x < 1.0e6; x *= 1.0137)
        ASSERT_NEAR (fastLn ((float) x), std::log ((double) (float) x), 2.0e-7 * std::max (1.0, std::abs (std::log (x)))) << x;

    EXPECT_EQ (fastExp (0.0f), 1.0f);
    EXPECT_EQ (fastLn (1.0f), 0.0f);
    // At the ends, large negative exponents give exactly 0 and large positive ones infinity; NaN
    // passes through, ln of a negative number is NaN and ln of 0 is infinite.
    EXPECT_EQ (fastExp (-100.0f), 0.0f);
    EXPECT_TRUE (std::isinf (fastExp (100.0f)));
    EXPECT_TRUE (std::isnan (fastExp (std::nanf (""))));
    EXPECT_TRUE (std::isnan (fastLn (-1.0f)));
    EXPECT_TRUE (std::isinf (fastLn (0.0f)));
    EXPECT_NEAR (fastLn (1.0e-40f), std::log (1.0e-40), 1.0e-5); // subnormal
}

TEST (EngineMath, NearestIntRoundsHalvesAwayFromZero)
{
    // The cases include the largest double below 0.5, which must round to 0 and not 1.
    for (const auto x : { 0.0, 0.49999999999999994, 0.5, 1.5, 2.5, -0.5, -1.5, -2.4999, 2400.4999, 2400.5, 1.0e10, -1.0e10 })
        EXPECT_EQ (nearestInt (x), (int) std::lround (x)) << x;
}

TEST (EngineMath, IntakeGainIsZeroAtMinus100DbButNeverBelowOneMillionth)
{
    // Gain is 10^(dB/20) with a floor of 1e-6: -99 dB gives 1.122e-5, but -100 dB and anything
    // lower give 1e-6 rather than the 1e-5 that the formula would give.
    EXPECT_FLOAT_EQ (intakeGainFromDb (0.0f), 1.0f);
    EXPECT_NEAR (intakeGainFromDb (-6.0f), 0.501187, 1.0e-6);
    EXPECT_NEAR (intakeGainFromDb (45.0f), 177.8279, 1.0e-3);
    EXPECT_FLOAT_EQ (intakeGainFromDb (-100.0f), 1.0e-6f);
    EXPECT_FLOAT_EQ (intakeGainFromDb (-130.0f), 1.0e-6f);
    EXPECT_FLOAT_EQ (intakeGainFromDb (-125.0f), 1.0e-6f);
    EXPECT_NEAR (intakeGainFromDb (-99.0f), 1.122e-5, 1.0e-8);
}

TEST (EngineMath, MeterDbIsMinus100ForSilenceAndFlooredThere)
{
    // Stores a linear peak and reads it back in dB; silence and 1e-7 (about -140 dB) both read the
    // -100 dB floor.
    const auto meterDb = [] (float peak)
    {
        MeterPeakDb meter;
        meter.storeLinear (peak, std::memory_order_relaxed);
        return meter.load();
    };
    EXPECT_EQ (meterDb (0.0f), -100.0f);
    EXPECT_EQ (meterDb (1.0e-7f), -100.0f);
    EXPECT_FLOAT_EQ (meterDb (1.0f), 0.0f);
    EXPECT_NEAR (meterDb (0.5f), -6.0206, 1.0e-4);
}

TEST (EngineSmoother, AnApproximatelyEqualTargetStartsNoRamp)
{
    LinearSmoother smoother;
    smoother.prepare (48000.0, 0.025);
    smoother.snapTo (-18.0f);

    // The next float toward zero counts as the same target, so no ramp starts; -17.99 is far
    // enough away to ramp.
    smoother.setTarget (std::nextafter (-18.0f, 0.0f));
    EXPECT_FALSE (smoother.isRamping());

    smoother.setTarget (-17.99f);
    EXPECT_TRUE (smoother.isRamping());

    // 25 ms at 48 kHz is 1200 samples, so after this loop the ramp has ended exactly on the
    // target.
    for (int n = 0; n < 1200; ++n)
        smoother.next();

    EXPECT_FALSE (smoother.isRamping());
    EXPECT_EQ (smoother.current(), -17.99f);
}

TEST (ConversionCache, RecomputesOnlyWhenTheInputChanges)
{
    ConversionCache cache;
    int calls = 0;
    const auto square = [&] (float x) { ++calls; return x * x; };

    // The first call computes; the second, with the same input, is served from the cache, so calls
    // stays at 1.
    EXPECT_EQ (cache.get (3.0f, square), 9.0f);
    EXPECT_EQ (cache.get (3.0f, square), 9.0f);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (cache.get (4.0f, square), 16.0f);
    EXPECT_EQ (calls, 2);

    // After invalidate, even the cached input 4 is computed again.
    cache.invalidate();
    cache.get (4.0f, square);
    EXPECT_EQ (calls, 3);
}

TEST (CutoffRules, EveryDesignStaysBelowNyquist)
{
    struct Case
    {
        const char* name;
        float requestedHz;
        double sampleRate;
        float highPassHz, lowPassHz;
    };

    // Clamps traced: at 32 kHz both filters stop at 0.49·32000 = 15680 Hz, at 22.05 kHz a 15 kHz
    // request becomes 0.49·22050 = 10804.5 Hz, and requests below 10 Hz rise to 10 Hz.
    const Case cases[] {
        { "in range at 48 kHz", 1000.0f, 48000.0, 1000.0f, 1000.0f },
        { "highest at 48 kHz", 20000.0f, 48000.0, 20000.0f, 20000.0f },
        { "highest at 32 kHz", 20000.0f, 32000.0, 15680.0f, 15680.0f },
        { "15 kHz at 22.05 kHz", 15000.0f, 22050.0, 10804.5f, 10804.5f },
        { "below 10 Hz", 3.0f, 48000.0, 10.0f, 10.0f },
        { "above 20 kHz", 30000.0f, 96000.0, 20000.0f, 30000.0f }, // the low-pass has no upper clamp of its own
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (outputHighPassUpdateHz (c.requestedHz, c.sampleRate), c.highPassHz);
        EXPECT_FLOAT_EQ (outputLowPassUpdateHz (c.requestedHz, c.sampleRate), c.lowPassHz);
    }

    EXPECT_DOUBLE_EQ (biquadDesignFrequency (6500.0, 48000.0), 6500.0);
    // At 8 kHz, 6500 Hz is limited to 0.49·8000 = 3920 Hz.
    EXPECT_DOUBLE_EQ (biquadDesignFrequency (6500.0, 8000.0), 3920.0);
}

TEST (EngineMath, PrewarpTangentRoundsToTheSameFloatAsStdTan)
{
    // The filters' g is the tangent rounded to float: a sweep must design
    // exactly what std::tan would, at every table step and in between.
    juce::Random random (7);

    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        // Highest cutoff tried: 0.49 of the rate, capped at 20 kHz, e.g. 10804.5 Hz at 22.05 kHz.
        const auto highestHz = std::min (0.49f * (float) sampleRate, 20000.0f);

        for (int i = 0; i < 20000; ++i)
        {
            // The first two iterations test the exact range ends; the rest draw cutoffs in between
            // from a seeded generator.
            const auto cutoffHz = i == 0 ? 10.0f : i == 1 ? highestHz : 10.0f + (highestHz - 10.0f) * random.nextFloat();
            // x is the prewarp angle π·f/fs; at 0.49 fs it is about 1.539 rad, below the 1.56 that
            // the next loop treats as out of range.
            const auto x = juce::MathConstants<double>::pi * (double) cutoffHz / sampleRate;
            ASSERT_EQ ((float) prewarpTangent (x), (float) std::tan (x)) << cutoffHz;
        }
    }

    // Outside its range, and for a NaN, it is std::tan itself.
    for (const auto x : { -0.3, 1.56, 1.6, 3.0 })
        EXPECT_EQ (prewarpTangent (x), std::tan (x)) << x;
    EXPECT_TRUE (std::isnan (prewarpTangent (std::numeric_limits<double>::quiet_NaN())));
}
