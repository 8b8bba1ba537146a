#include "engine/OutputFilters.h"

#include <array>
#include <cmath>

namespace kiro::engine
{
namespace
{
    constexpr int tangentSteps = 64;
    constexpr double tangentStep = 0.5 * juce::MathConstants<double>::pi / tangentSteps;

    // tan (k x step), one past the last step for rounding up.
    const std::array<double, tangentSteps + 2> stepTangents = []
    {
        std::array<double, tangentSteps + 2> tangents {};
        for (size_t k = 0; k < tangents.size(); ++k)
            tangents[k] = std::tan ((double) k * tangentStep);
        return tangents;
    }();
} // namespace

double prewarpTangent (double x) noexcept
{
    if (! (x >= 0.0 && x < 1.56))
        return std::tan (x);

    // tan (a + b) from the nearest step a and the rest b (|b| <= pi / 256,
    // exact by Sterbenz), whose series up to b^9 is exact to 1e-17.
    const auto k = (int) (x * (1.0 / tangentStep) + 0.5);
    const auto b = x - (double) k * tangentStep;
    const auto b2 = b * b;
    const auto tanB = b + b * b2 * (1.0 / 3.0 + b2 * (2.0 / 15.0 + b2 * (17.0 / 315.0 + b2 * (62.0 / 2835.0))));
    const auto tanA = stepTangents[(size_t) k];
    return (tanA + tanB) / (1.0 - tanA * tanB);
}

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

    const auto newHighPassHz = outputHighPassUpdateHz (highPassHz, sampleRate);
    const auto newLowPassHz = outputLowPassUpdateHz (lowPassHz, sampleRate);

    if (! forced && std::abs (newHighPassHz - highPass.cutoffHz) <= 0.05f && std::abs (newLowPassHz - lowPass.cutoffHz) <= 0.05f)
        return;

    highPass.set (newHighPassHz, sampleRate);
    lowPass.set (newLowPassHz, sampleRate);

    // Kept in lanes with the coefficients, so that a block need not gather them.
    const auto lanes = [] (float highPassValue, float lowPassValue)
    { return Stereo::joinLowHalves (Stereo::all (highPassValue), Stereo::all (lowPassValue)); };
    const auto g = lanes (highPass.g, lowPass.g);
    coefficientLanes = { g, g + StateVariableCoefficients::r2, lanes (highPass.h, lowPass.h) };
}
} // namespace kiro::engine
