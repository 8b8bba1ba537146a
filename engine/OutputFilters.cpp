#include "engine/OutputFilters.h"

#include <cmath>

namespace kiro::engine
{
float outputHighPassUpdateHz (float frequencyHz, double sampleRate) noexcept
{
    return juce::jmin (0.49f * (float) sampleRate, juce::jlimit (10.0f, 20000.0f, frequencyHz));
}

float outputLowPassUpdateHz (float frequencyHz, double sampleRate) noexcept
{
    return frequencyHz < 10.0f ? 10.0f : juce::jmin (0.49f * (float) sampleRate, frequencyHz);
}

void OutputFilters::prepare (double newSampleRate, float highPassHz, float lowPassHz) noexcept
{
    sampleRate = newSampleRate;
    snapTo (highPassHz, lowPassHz);
}

void OutputFilters::snapTo (float highPassHz, float lowPassHz) noexcept
{
    s1Lanes = s2Lanes = Stereo::all (0.0f);

    updateCutoffs (highPassHz, lowPassHz, true);
    sweepCounter = 0;
}

void OutputFilters::updateCutoffs (float highPassHz, float lowPassHz, bool forced) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    // The same request again changes nothing: the last one either moved the
    // cutoffs to it or was found close enough to them.
    if (! forced && highPassHz == requestedHighPassHz && lowPassHz == requestedLowPassHz)
        return;

    requestedHighPassHz = highPassHz;
    requestedLowPassHz = lowPassHz;

    const auto newHighPassHz = outputHighPassUpdateHz (highPassHz, sampleRate);
    const auto newLowPassHz = outputLowPassUpdateHz (lowPassHz, sampleRate);

    if (! forced && ! std::isnan (lastHighPassHz) && ! std::isnan (lastLowPassHz)
        && std::abs (newHighPassHz - lastHighPassHz) <= 0.05f && std::abs (newLowPassHz - lastLowPassHz) <= 0.05f)
        return;

    if (forced || highPass.cutoffHz != newHighPassHz)
        highPass.set (newHighPassHz, sampleRate, resonance);

    if (forced || lowPass.cutoffHz != newLowPassHz)
        lowPass.set (newLowPassHz, sampleRate, resonance);

    lastHighPassHz = newHighPassHz;
    lastLowPassHz = newLowPassHz;
    coefficientLanes = gatherCoefficientLanes();
}
} // namespace kiro::engine
