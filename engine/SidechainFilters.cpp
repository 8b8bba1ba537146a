#include "engine/SidechainFilters.h"

#include "engine/BiquadDesign.h"
#include "engine/CompressorType.h"

namespace kiro::engine
{
namespace
{
    float flooredHighPassHz (float frequencyHz) noexcept { return juce::jlimit (20.0f, 20000.0f, frequencyHz); }
} // namespace

void SidechainFilters::designPeakFilters (double sampleRate, int type) noexcept
{
    const auto& traits = compressorTypeTraits (type);
    peak = makePeakBiquad (sampleRate, (double) traits.sidechainPeakHz, (double) traits.sidechainPeakQ, traits.sidechainPeakDb);

    for (auto& state : peakState)
        state.reset();
}

void SidechainFilters::prepareHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPassDesignHz = flooredHighPassHz (frequencyHz);
    designHighPass (sampleRate, highPassDesignHz);

    for (auto& state : highPassState)
        state.reset();
}

void SidechainFilters::snapHighPassTo (double sampleRate, float frequencyHz) noexcept
{
    designHighPass (sampleRate, frequencyHz);

    for (auto& state : highPassState)
        state.reset();
}

void SidechainFilters::updateHighPass (double sampleRate, float frequencyHz) noexcept
{
    const auto floored = flooredHighPassHz (frequencyHz);

    if (std::abs (floored - highPassDesignHz) > 0.1f)
    {
        highPassDesignHz = floored;
        designHighPass (sampleRate, floored);
    }
}

void SidechainFilters::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        peakState[ch].reset();
        highPassState[ch].reset();
    }
}

void SidechainFilters::designHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPass = makeHighPassBiquad (sampleRate, (double) frequencyHz);
}
} // namespace kiro::engine
