/*
 * Sets and glides the level detector's one-pole coefficients. prepare clears the states and starts
 * the follower, RMS and peak times at 3, 12 and 2 ms. The glides, run once per block, move the
 * follower and RMS times toward targets drawn from the release. Each glide records when its time
 * stops moving, so the header's update calls can skip it.
 */
#include "engine/LevelDetector.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    float coefficientFor (double sampleRate, float timeMs) noexcept
    {
        // Per-sample decay for a time constant: 3 ms at 48000 Hz gives exp(-1000 / 144000) ≈
        // 0.9931.
        return std::exp ((float) (-1000.0 / ((double) timeMs * sampleRate)));
    }
} // namespace

void LevelDetector::prepare (double sampleRate) noexcept
{
    reset();

    followerTimeMs = 3.0f;
    followerTimeSmoothing = perSampleCoefficient (sampleRate, 0.008);
    coefficients.followerCoefficient = Stereo::all (perSampleCoefficient (sampleRate, 0.003));

    rmsTimeMs = 12.0f;
    rmsTimeSmoothing = perSampleCoefficient (sampleRate, 0.012);
    setRmsCoefficient (perSampleCoefficient (sampleRate, 0.012));
    const auto peakCoefficient = perSampleCoefficient (sampleRate, 0.002);
    coefficients.peakCoefficient = Stereo::all (peakCoefficient);
    // The input share 1 - c gives the one-pole a gain of 1 for a steady input.
    coefficients.peakInputShare = Stereo::all (1.0f - peakCoefficient);

    // NaN equals no release, so the first update after prepare always glides.
    followerSettledAt = rmsSettledAt = notSettled;
}

void LevelDetector::reset() noexcept
{
    follower = rmsFirst = rmsSecond = peak = Stereo::all (0.0f);
}

void LevelDetector::glideFollowerTime (double sampleRate, float releaseTargetMs) noexcept
{
    // The smoothing coefficient is a per-sample value applied once per block.
    const auto target = std::clamp (0.5f * releaseTargetMs, 1.0f, 3.0f);
    const auto previousMs = followerTimeMs;
    followerTimeMs = onePole (followerTimeMs, target, followerTimeSmoothing);
    coefficients.followerCoefficient
        = Stereo::all (coefficientFor (sampleRate, followerTimeMs));
    // Once the one-pole no longer moves the time, this release is recorded, and the same release
    // skips the glide until another arrives.
    followerSettledAt = followerTimeMs == previousMs ? releaseTargetMs : notSettled;
}

void LevelDetector::glideRmsTime (double sampleRate, float releaseMs) noexcept
{
    const auto target = std::clamp (0.12f * releaseMs, 3.0f, 24.0f);
    const auto previousMs = rmsTimeMs;
    rmsTimeMs = onePole (rmsTimeMs, target, rmsTimeSmoothing);
    setRmsCoefficient (coefficientFor (sampleRate, rmsTimeMs));
    rmsSettledAt = rmsTimeMs == previousMs ? releaseMs : notSettled;
}

void LevelDetector::setRmsCoefficient (float coefficient) noexcept
{
    coefficients.rmsCoefficient = Stereo::all (coefficient);
    coefficients.rmsInputShare = Stereo::all (1.0f - coefficient);
}
} // namespace kiro::engine
