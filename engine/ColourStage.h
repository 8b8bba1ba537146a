#pragma once

#include "engine/ColourWavetable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiro::engine
{
/** One step of a very slow wavetable oscillator: the phase wraps at 2^32 and
    its top 11 bits pick the point, the rest interpolate linearly. */
inline float colourOscillatorStep (std::uint32_t& phase, std::uint32_t increment, const float* wave) noexcept
{
    phase += increment;
    const auto index = (int) (phase >> 21);
    const auto fraction = (float) (phase & 0x1FFFFFu) * (1.0f / 2097152.0f);
    const auto here = wave[index];
    const auto next = wave[(index + 1) & (colourWavetableSize - 1)];
    return here + (next - here) * fraction;
}

/** A tanh curve with drive g and bias c, made offset-free by e and of unity
    slope at 0 by the divisor, blended in by mix. */
inline float colourSaturation (float x, float g, float c, float mix) noexcept
{
    const auto e = std::tanh (g * c);
    const auto y = (std::tanh (g * (x + c)) - e) / std::max (g * (1.0f - e * e), 0.05f);
    return x + mix * (y - x);
}

/** The optional colour of the wet signal: a 1 % blend of a tanh curve whose
    drive and bias wander with two independent oscillators, one per channel,
    each taking minutes per cycle. The phases are never reset and advance
    only while the stage runs. */
class ColourStage
{
public:
    float processLeft (float wet) noexcept { return apply (wet, colourOscillatorStep (phaseL, 619u, colourWave (0))); }
    float processRight (float wet) noexcept { return apply (wet, colourOscillatorStep (phaseR, 787u, colourWave (1))); }

    std::uint32_t getPhaseL() const noexcept { return phaseL; }
    std::uint32_t getPhaseR() const noexcept { return phaseR; }

private:
    static float apply (float wet, float wander) noexcept
    {
        return colourSaturation (wet, 1.008f + 0.004f * wander, 0.0012f * wander, 0.01f);
    }

    std::uint32_t phaseL = 0x0F0F1357u;
    std::uint32_t phaseR = 0xF0F02468u;
};
} // namespace kiro::engine
