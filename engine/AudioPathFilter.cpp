#include "engine/AudioPathFilter.h"

#include "engine/BiquadDesign.h"
#include "engine/CharacterScales.h"

namespace kiro::engine
{
void AudioPathFilter::design (double sampleRate, int type) noexcept
{
    const auto& scales = characterScales (type);
    const auto coefficients = makePeakBiquad (sampleRate, scales.audioPeakHz, scales.audioPeakQ, scales.audioPeakDb);

    for (auto& filter : filters)
    {
        filter.setCoefficients (coefficients);
        filter.reset();
    }
}

void AudioPathFilter::clear() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}
} // namespace kiro::engine
