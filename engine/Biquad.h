#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kiro::engine
{
/** A biquad's normalised coefficients, as the framework's designs give them. */
struct BiquadCoefficients
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    static BiquadCoefficients from (const juce::IIRCoefficients& design) noexcept
    {
        const auto* c = design.coefficients;
        return { c[0], c[1], c[2], c[3], c[4] };
    }

    /** A flat design (a 0 dB peak or shelf): numerator and denominator are
        the same, so from a cleared state every output equals its input and
        the state stays clear. Such a filter can be skipped. */
    bool isIdentity() const noexcept { return b0 == 1.0f && b1 == a1 && b2 == a2; }
};
} // namespace kiro::engine
