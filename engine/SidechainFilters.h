#pragma once

#include "engine/BiquadDesign.h"
#include "engine/StereoBiquad.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The side-chain's high-pass (blended in by its on value) followed by the
    compressor type's peak filter, per channel. */
class SidechainFilters
{
public:
    /** The type's peak filter into both channels; states cleared. */
    void designPeakFilters (double sampleRate, int type) noexcept;

    /** At prepare: designs at the frequency floored at 20 Hz, clears, remembers it. */
    void prepareHighPass (double sampleRate, float frequencyHz) noexcept;

    /** At the engine's reset: designs at the frequency itself (no 20 Hz floor) and clears,
        keeping the remembered design frequency, so the next block redesigns
        only if the floored frequency moved. */
    void snapHighPassTo (double sampleRate, float frequencyHz) noexcept;

    /** Once per block with the smoothed frequency: redesigns (states carry on)
        when the floored frequency moved by more than 0.1 Hz. */
    void updateHighPass (double sampleRate, float frequencyHz) noexcept
    {
        const auto floored = flooredHighPassHz (frequencyHz);

        if (std::abs (floored - highPassDesignHz) > 0.1f)
        {
            highPassDesignHz = floored;
            highPass.setCoefficients (makeHighPassBiquad (sampleRate, (double) floored));
        }
    }

    void reset() noexcept;

    /** Both channels over a run of samples, on a copy of the states that
        finish() writes back. */
    class Pass
    {
    public:
        explicit Pass (SidechainFilters& owner) noexcept : highPass (owner.highPass), peak (owner.peak) {}

        /** Both filters run on every frame whether the high-pass is on or not. */
        Stereo process (Stereo input, float highPassOn) noexcept
        {
            const auto filtered = highPass.process (input);
            return peak.process (input + highPassOn * (filtered - input));
        }

        /** A mono pass leaves the right channel's states alone. */
        void finish (bool stereo) noexcept
        {
            highPass.finish (stereo);
            peak.finish (stereo);
        }

    private:
        StereoBiquad::Pass highPass, peak;
    };

    float getHighPassDesignHz() const noexcept { return highPassDesignHz; }

private:
    static float flooredHighPassHz (float frequencyHz) noexcept { return std::clamp (frequencyHz, 20.0f, 20000.0f); }

    StereoBiquad peak;
    StereoBiquad highPass;
    float highPassDesignHz = 0.0f;
};
} // namespace kiro::engine
