/*
 * Designs the side-chain's peak filter from the compressor type's traits and its high-pass from a
 * frequency, and clears both filters' states.
 */
#include "engine/SidechainFilters.h"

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
    // Remembering the floored frequency lets updateHighPass skip a redesign until it moves by more
    // than 0.1 Hz.
    highPassDesignHz = flooredHighPassHz (frequencyHz);
    snapHighPassTo (sampleRate, highPassDesignHz);
}

void SidechainFilters::snapHighPassTo (double sampleRate, float frequencyHz) noexcept
{
    highPass = StereoBiquad (makeHighPassBiquad (sampleRate, (double) frequencyHz));
}

void SidechainFilters::reset() noexcept
{
    // The coefficients stay; only the filter memories are cleared.
    peak.clearStates();
    highPass.clearStates();
}
} // namespace kiro::engine
