#include "engine/SidechainFilters.h"

#include "engine/BiquadDesign.h"
#include "engine/CompressorType.h"

namespace kiro::engine
{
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
