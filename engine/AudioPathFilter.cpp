#include "engine/AudioPathFilter.h"

#include "engine/BiquadDesign.h"
#include "engine/CharacterScales.h"

namespace kiro::engine
{
void AudioPathFilter::design (double sampleRate, int type) noexcept
{
    const auto& scales = characterScales (type);
    coefficients = makePeakBiquad (sampleRate, (double) scales.audioPeakHz, (double) scales.audioPeakQ, scales.audioPeakDb);
    flat = coefficients.isIdentity();
    reset();
}

void AudioPathFilter::reset() noexcept
{
    for (auto& state : states)
        state.reset();
}
} // namespace kiro::engine
