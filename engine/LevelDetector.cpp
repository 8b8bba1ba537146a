#include "engine/LevelDetector.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    float perSampleCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) std::exp (-1.0 / (seconds * sampleRate));
    }

    // Cached on the time, so a time that stops moving costs neither a
    // division nor an exp per block.
    float coefficientFor (double sampleRate, float timeMs) noexcept
    {
        return std::exp ((float) (-1000.0 / ((double) timeMs * sampleRate)));
    }
} // namespace

void LevelDetector::prepare (double sampleRate) noexcept
{
    reset();

    followerTimeMs = 3.0f;
    followerTimeSmoothing = perSampleCoefficient (sampleRate, 0.008);
    followerCoefficient = perSampleCoefficient (sampleRate, 0.003);

    rmsTimeMs = 12.0f;
    rmsTimeSmoothing = perSampleCoefficient (sampleRate, 0.012);
    rmsCoefficient = perSampleCoefficient (sampleRate, 0.012);

    peakCoefficient = perSampleCoefficient (sampleRate, 0.002);

    followerCache.invalidate();
    rmsCache.invalidate();
    followerSettledAt = rmsSettledAt = notSettled;
    lanes = lanesOf (*this);
}

void LevelDetector::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        follower[ch] = rmsFirst[ch] = rmsSecond[ch] = peak[ch] = 0.0f;
}

void LevelDetector::glideFollowerTime (double sampleRate, float releaseTargetMs) noexcept
{
    // The smoothing coefficient is a per-sample value applied once per block.
    const auto target = std::clamp (0.5f * releaseTargetMs, 1.0f, 3.0f);
    const auto previousMs = followerTimeMs;
    followerTimeMs = onePole (followerTimeMs, target, followerTimeSmoothing);
    followerCoefficient = followerCache.get (followerTimeMs, [sampleRate] (float ms) { return coefficientFor (sampleRate, ms); });
    followerSettledAt = followerTimeMs == previousMs ? releaseTargetMs : notSettled;
    lanes.followerCoefficient = Stereo::all (followerCoefficient);
}

void LevelDetector::glideRmsTime (double sampleRate, float releaseMs) noexcept
{
    const auto target = std::clamp (0.12f * releaseMs, 3.0f, 24.0f);
    const auto previousMs = rmsTimeMs;
    rmsTimeMs = onePole (rmsTimeMs, target, rmsTimeSmoothing);
    rmsCoefficient = rmsCache.get (rmsTimeMs, [sampleRate] (float ms) { return coefficientFor (sampleRate, ms); });
    rmsSettledAt = rmsTimeMs == previousMs ? releaseMs : notSettled;
    lanes.rmsCoefficient = Stereo::all (rmsCoefficient);
    lanes.rmsInputShare = Stereo::all (1.0f - rmsCoefficient);
}
} // namespace kiro::engine
