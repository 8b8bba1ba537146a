/*
 * Sets the limiter's mode through two smoothers, the on value and the release coefficient: prepare
 * and snapTo jump them, setMode makes them glide, and fillRampingSteps writes their per-sample
 * values.
 */
#include "engine/SafetyLimiter.h"

#include "engine/EngineConstants.h"

#include <cmath>

namespace kiro::engine
{
int limiterModeFromParameter (float value) noexcept
{
    // Rounds the parameter and holds it to 0..2, so 1.6 gives mode 2 and 7 gives mode 2.
    return juce::jlimit (0, 2, (int) std::lround (value));
}

void SafetyLimiter::prepare (double newSampleRate, int mode) noexcept
{
    sampleRate = newSampleRate;
    onValue.prepare (sampleRate, limiterSwitchSeconds);
    releaseCoefficient.prepare (sampleRate, limiterSwitchSeconds);
    snapTo (mode);
}

void SafetyLimiter::snapTo (int mode) noexcept
{
    onValue.snapTo (mode > 0 ? 1.0f : 0.0f);
    releaseCoefficient.snapTo (coefficientFor (mode));
    clearGains();
}

void SafetyLimiter::setMode (int mode) noexcept
{
    onValue.setTarget (mode > 0 ? 1.0f : 0.0f);
    releaseCoefficient.setTarget (coefficientFor (mode));
}

void SafetyLimiter::fillRampingSteps (float* onStorage, float* coefficientStorage, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        // Whether it takes part is decided before the step, by where the on value was.
        const auto active = isActive();
        const auto on = onValue.next();
        onStorage[n] = active ? on : 0.0f;
        coefficientStorage[n] = releaseCoefficient.nextIfRamping();
        // Holds the last sample's state, so finish() sets the gains back to 1 when the block ends
        // faded out.
        endsFadedOut = ! active;
    }
}

float SafetyLimiter::coefficientFor (int mode) const noexcept
{
    // Mode 2 releases over 10 ms, any other mode over 150 ms; at 48 kHz, 150 ms gives exp (-1 /
    // 7200).
    const auto releaseSeconds = mode == 2 ? 0.01f : 0.15f;
    return (float) std::exp (-1.0 / (sampleRate * (double) releaseSeconds));
}
} // namespace kiro::engine
