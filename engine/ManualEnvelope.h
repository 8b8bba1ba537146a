#pragma once

#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <limits>

namespace kiro::engine
{
/** The manual envelope's steps toward a detector level (linear amplitudes).

    Attack: the step factor grows with the jump (0.1 at no jump, 1 at a jump
    of 0.5), so larger jumps attack faster. It is limited so that the envelope
    never passes the level it moves toward. */
inline float manualAttackStep (float envelope, float level, float attackCoefficient) noexcept
{
    const auto k = 0.1f + 0.9f * (level - envelope) / 0.5f;
    const auto keep = 1.0f - (1.0f - attackCoefficient) * k;
    return level + (keep > 0.0f ? keep : 0.0f) * (envelope - level);
}

inline float manualReleaseStep (float envelope, float level, float releaseCoefficient) noexcept
{
    return level + releaseCoefficient * (envelope - level);
}

/** Release time for the left (or linked) envelope: up to 15 % shorter while
    the envelope is within 6 dB of the threshold, then held to 10..1500 ms. */
inline float nearThresholdReleaseMs (float envelope, float thresholdDb, float releaseMs) noexcept
{
    const auto levelDb = envelopeLevelDb (envelope);
    const auto near = std::clamp (1.0f - std::abs (levelDb - thresholdDb) / 6.0f, 0.0f, 1.0f);
    return clampReleaseMs ((1.0f - 0.15f * near) * releaseMs);
}

/** The manual release's coefficients: exp60Coefficient of the release time,
    remembered while that time stays the same, and of the time
    nearThresholdReleaseMs gives. An envelope 6 dB or more from the threshold
    (by a margin far above envelopeLevelDb's error) is not shortened, so
    neither its level in dB nor a new exponential is needed: the result is the
    same as computing both. */
class ManualReleaseCoefficients
{
public:
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        timeMs = thresholdDb = std::numeric_limits<float>::quiet_NaN();
    }

    float forTime (float releaseMs) noexcept
    {
        if (! (releaseMs == timeMs))
        {
            timeMs = releaseMs;
            coefficient = exp60Coefficient (sampleRate, (double) releaseMs);
        }

        return coefficient;
    }

    float nearThreshold (float envelope, float thr, float releaseMs) noexcept
    {
        if (! (thr == thresholdDb))
        {
            constexpr float marginDb = 0.001f;
            thresholdDb = thr;
            lowestNear = gainOfDb (thr - 6.0f - marginDb);
            highestNear = gainOfDb (thr + 6.0f + marginDb);
        }

        if (envelope < lowestNear || envelope > highestNear)
            return forTime (clampReleaseMs (releaseMs));

        return exp60Coefficient (sampleRate, (double) nearThresholdReleaseMs (envelope, thr, releaseMs));
    }

private:
    double sampleRate = 44100.0;
    float timeMs = std::numeric_limits<float>::quiet_NaN();
    float coefficient = 1.0f;
    float thresholdDb = std::numeric_limits<float>::quiet_NaN();
    float lowestNear = 0.0f;
    float highestNear = 0.0f;
};
} // namespace kiro::engine
