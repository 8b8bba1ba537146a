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
    peak = StereoBiquad (makePeakBiquad (sampleRate, (double) traits.sidechainPeakHz, (double) traits.sidechainPeakQ,
                                         traits.sidechainPeakDb));
}

void SidechainFilters::prepareHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPassDesignHz = flooredHighPassHz (frequencyHz);
    designHighPass (sampleRate, highPassDesignHz);
    highPass.clearStates();
}

void SidechainFilters::snapHighPassTo (double sampleRate, float frequencyHz) noexcept
{
    designHighPass (sampleRate, frequencyHz);
    highPass.clearStates();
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
    peak.clearStates();
    highPass.clearStates();
}

void SidechainFilters::designHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPass.setCoefficients (makeHighPassBiquad (sampleRate, (double) frequencyHz));
}
} // namespace kiro::engine
