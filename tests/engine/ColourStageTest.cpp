/*
 * Checks the colour stage's parts one at a time. It covers the shape of every wavetable wave and
 * the first values of waves 0 and 1, and how `colourOscillatorStep` interpolates and wraps its
 * 32-bit phase. It also checks that `colourSaturation` is offset-free with unity slope at zero and
 * blends by its last argument, and how far `ColourStage::process` moves each oscillator's phase.
 * Each wave holds 2048 points, so one point spans 2^21 of the phase.
 */
#include "engine/ColourStage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kiro::engine;

TEST (ColourWavetable, EachWaveIsSmoothPeriodicZeroMeanAndNormalised)
{
    // The same checks apply to every wave in the table.
    for (int index = 0; index < colourWavetableWaves; ++index)
    {
        SCOPED_TRACE (index);
        const auto* wave = colourWave (index);
        double sum = 0.0, sumOfSquares = 0.0;
        float peak = 0.0f, largestStep = 0.0f;
        int crossings = 0;

        for (int n = 0; n < colourWavetableSize; ++n)
        {
            const auto x = wave[n];
            const auto next = wave[(n + 1) % colourWavetableSize]; // the cycle wraps
            sum += (double) x;
            sumOfSquares += (double) x * (double) x;
            peak = std::max (peak, std::abs (x));
            largestStep = std::max (largestStep, std::abs (next - x));
            // Counts sign changes between neighbouring points, including the step from the last
            // point back to the first.
            crossings += (x < 0.0f) != (next < 0.0f) ? 1 : 0;
        }

        const auto rms = std::sqrt (sumOfSquares / colourWavetableSize);
        // The peak must be exactly 1.0. The mean must be zero within 1e-6 and the RMS must lie
        // between 0.39 and 0.44. There must be 8 to 28 zero crossings per cycle, and no step
        // between neighbours may exceed 0.05.
        EXPECT_EQ (peak, 1.0f);
        EXPECT_NEAR (sum / colourWavetableSize, 0.0, 1.0e-6);
        EXPECT_GE (rms, 0.39);
        EXPECT_LE (rms, 0.44);
        EXPECT_GE (crossings, 8);
        EXPECT_LE (crossings, 28);
        EXPECT_LE (largestStep, 0.05f);
    }
}

TEST (ColourWavetable, OscillatorWavesStartAtTheirFixedPoints)
{
    const float left[] { -0.7378f, -0.7431f, -0.7465f, -0.7473f, -0.7446f };
    const float right[] { -0.6406f, -0.6437f, -0.6441f, -0.6418f, -0.6367f };

    for (int n = 0; n < 5; ++n)
    {
        EXPECT_NEAR (colourWave (0)[n], left[n], 5.0e-5f) << n;
        EXPECT_NEAR (colourWave (1)[n], right[n], 5.0e-5f) << n;
    }
}

TEST (ColourStage, OscillatorInterpolatesBetweenPointsAndWrapsAtTheEnd)
{
    const auto* wave = colourWave (0);

    // Half-way between points 3 and 4.
    std::uint32_t phase = (3u << 21) + (1u << 20) - 619u;
    // The phase starts 619 short of 3·2^21 + 2^20, the half-way point between points 3 and 4. The
    // step adds its increment before it reads, so it reads at exactly that midpoint.
    EXPECT_FLOAT_EQ (colourOscillatorStep (phase, 619u, wave), 0.5f * (wave[3] + wave[4]));

    // Past the last point the phase wraps round 2^32 to the first.
    phase = 0xFFFFFFFFu - 99u;
    // 0xFFFFFFFF − 99 plus 200 overflows to 100. That reads 100/2^21 of the way from point 0 to
    // point 1.
    const auto value = colourOscillatorStep (phase, 200u, wave);
    EXPECT_EQ (phase, 100u);
    EXPECT_NEAR (value, wave[0] + (wave[1] - wave[0]) * 100.0f / 2097152.0f, 1.0e-7f);

    const auto lastToFirst = 0xFFFFFFFFu - (1u << 20) + 1u; // half-way from point 2047 to point 0
    phase = lastToFirst - 1u;
    // 2^32 − 2^20 is 2047·2^21 + 2^20, so the reading blends the last point with the first.
    EXPECT_FLOAT_EQ (colourOscillatorStep (phase, 1u, wave), 0.5f * (wave[2047] + wave[0]));
}

TEST (ColourStage, SaturationIsOffsetFreeWithUnitySlopeAtZero)
{
    for (const auto wander : { -1.0f, 0.0f, 1.0f })
    {
        SCOPED_TRACE (wander);
        const auto g = 1.008f + 0.004f * wander;
        const auto c = 0.0012f * wander;
        // At zero input the output is zero for every wander, even though the offset c is non-zero
        // there.
        EXPECT_NEAR (colourSaturation (0.0f, g, c, 1.0f), 0.0f, 1.0e-7f);
        // Output over input at 1e-3 approximates the slope at zero.
        EXPECT_NEAR (colourSaturation (1.0e-3f, g, c, 1.0f) / 1.0e-3f, 1.0f, 1.0e-4f);
        EXPECT_LT (colourSaturation (0.9f, g, c, 1.0f), 0.9f); // it saturates
    }

    // Blended in at 1 %.
    const auto full = colourSaturation (0.9f, 1.008f, 0.0f, 1.0f);
    // A mix of 0.01 gives x + 0.01·(full − x), a straight blend of dry and saturated.
    EXPECT_NEAR (colourSaturation (0.9f, 1.008f, 0.0f, 0.01f), 0.9f + 0.01f * (full - 0.9f), 1.0e-6f);
}

TEST (ColourStage, PhasesMoveOnlyWhileTheStageRuns)
{
    ColourStage stage;
    EXPECT_EQ (stage.getPhaseL(), 0x0F0F1357u);
    EXPECT_EQ (stage.getPhaseR(), 0xF0F02468u);

    // A mono frame moves only the left oscillator.
    stage.process (Stereo::all (0.5f), false);
    stage.process (Stereo::all (0.5f), true);
    // Each run moves the left phase by 619. The right phase moves by 787, and only on the call
    // passed true.
    EXPECT_EQ (stage.getPhaseL(), 0x0F0F1357u + 2u * 619u);
    EXPECT_EQ (stage.getPhaseR(), 0xF0F02468u + 787u);
}
