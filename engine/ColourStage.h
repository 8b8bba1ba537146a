#pragma once

#include "engine/ColourWavetable.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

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

/** tanh without a library call: its series below 0.02 (exact to a float's
    rounding there, so the curve's offset cancels exactly), else
    1 - 2 / (e^2a + 1), within 2e-7. The curve is blended in at 1 %, so the
    output moves by less than 1e-8. For one sample (float) or a stereo frame. */
template <typename Sample>
inline Sample colourTanh (Sample a) noexcept
{
    const auto a2 = a * a;
    const auto series = a - a * a2 * (1.0f / 3.0f - a2 * (2.0f / 15.0f - a2 * (17.0f / 315.0f)));
    const auto exponential = 1.0f - 2.0f / (fastExp (2.0f * a) + 1.0f);
    return selectLess (absOf (a), broadcast<Sample> (0.02f), series, exponential);
}

/** A tanh curve with drive g and bias c, made offset-free by e and of unity
    slope at 0 by the divisor, blended in by mix. */
template <typename Sample>
inline Sample colourSaturation (Sample x, Sample g, Sample c, float mix) noexcept
{
    const auto e = colourTanh (g * c);
    const auto y = (colourTanh (g * (x + c)) - e) / maxOf (g * (1.0f - e * e), broadcast<Sample> (0.05f));
    return x + mix * (y - x);
}

/** The optional colour of the wet signal: a 1 % blend of a tanh curve whose
    drive and bias wander with two independent oscillators, one per channel,
    each taking minutes per cycle. The phases are never reset and advance
    only while the stage runs. */
class ColourStage
{
public:
    /** Both channels; a mono frame (its channel in both lanes) moves only the left phase. */
    Stereo process (Stereo wet, bool stereo) noexcept
    {
        const auto wanderL = colourOscillatorStep (phaseL, 619u, colourWave (0));
        const auto wanderR = stereo ? colourOscillatorStep (phaseR, 787u, colourWave (1)) : wanderL;
        const auto wander = Stereo::of (wanderL, wanderR);
        return colourSaturation (wet, 1.008f + 0.004f * wander, 0.0012f * wander, 0.01f);
    }

    /** A block in place: both channels, or the left alone when right is null. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        const auto stereo = right != nullptr;
        const auto* rightInput = stereo ? right : left;

        for (int n = 0; n < numSamples; ++n)
        {
            const auto wet = process (Stereo::of (left[n], rightInput[n]), stereo);
            left[n] = wet.left();
            if (stereo)
                right[n] = wet.right();
        }
    }

    std::uint32_t getPhaseL() const noexcept { return phaseL; }
    std::uint32_t getPhaseR() const noexcept { return phaseR; }

private:
    std::uint32_t phaseL = 0x0F0F1357u;
    std::uint32_t phaseR = 0xF0F02468u;
};
} // namespace kiro::engine
