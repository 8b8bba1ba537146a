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

void OutputFilters::prepare (double newSampleRate, float highPassHz, float lowPassHz)
{
    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec spec { newSampleRate, 1, 1 };

    for (auto* filters : { highPass, lowPass })
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            filters[ch].prepare (spec);
            filters[ch].reset();
            filters[ch].setType (filters == highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                                     : juce::dsp::StateVariableTPTFilterType::lowpass);
            filters[ch].setResonance (0.707f);
        }
    }

    updateCutoffs (highPassHz, lowPassHz, true);
    sweepCounter = 0;
}

void OutputFilters::reset (float highPassHz, float lowPassHz) noexcept
{
    for (auto* filters : { highPass, lowPass })
        for (int ch = 0; ch < 2; ++ch)
            filters[ch].reset();

    updateCutoffs (highPassHz, lowPassHz, true);
    sweepCounter = 0;
}

void OutputFilters::updateCutoffs (float highPassHz, float lowPassHz, bool forced) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const auto newHighPassHz = outputHighPassUpdateHz (highPassHz, sampleRate);
    const auto newLowPassHz = outputLowPassUpdateHz (lowPassHz, sampleRate);

    if (! forced && ! std::isnan (lastHighPassHz) && ! std::isnan (lastLowPassHz)
        && std::abs (newHighPassHz - lastHighPassHz) <= 0.05f && std::abs (newLowPassHz - lastLowPassHz) <= 0.05f)
        return;

    // The framework's setter recomputes g, R2 and h and takes no lock.
    for (auto& filter : highPass)
        if (forced || filter.getCutoffFrequency() != newHighPassHz)
            filter.setCutoffFrequency (newHighPassHz);

    for (auto& filter : lowPass)
        if (forced || filter.getCutoffFrequency() != newLowPassHz)
            filter.setCutoffFrequency (newLowPassHz);

    lastHighPassHz = newHighPassHz;
    lastLowPassHz = newLowPassHz;
}
} // namespace kiro::engine
