/*
 * Designs the type's peaking biquad from its character scales, loads it into both channels by
 * replacing the filter, and records whether the coefficients are an identity so that processing
 * can skip the flat designs.
 */
#include "engine/AudioPathFilter.h"

#include "engine/BiquadDesign.h"
#include "engine/CharacterScales.h"

namespace kiro::engine
{
void AudioPathFilter::design (double sampleRate, int type) noexcept
{
    const auto& scales = characterScales (type);
    const auto coefficients = makePeakBiquad (sampleRate, (double) scales.audioPeakHz, (double) scales.audioPeakQ,
                                              scales.audioPeakDb);
    filter = StereoBiquad (coefficients);
    flat = coefficients.isIdentity();
}
} // namespace kiro::engine
