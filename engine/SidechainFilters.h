#pragma once

#include "engine/StereoBiquad.h"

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

    /** At reset: designs at the frequency itself (no 20 Hz floor) and clears,
        keeping the remembered design frequency, so the next block redesigns
        only if the floored frequency moved. */
    void resetHighPass (double sampleRate, float frequencyHz) noexcept;

    /** Once per block with the smoothed frequency: redesigns (states carry on)
        when the floored frequency moved by more than 0.1 Hz. */
    void updateHighPass (double sampleRate, float frequencyHz) noexcept;

    /** Both filters run on every sample whether the high-pass is on or not. */
    float process (int channel, float input, float highPassOn) noexcept
    {
        const auto filtered = processBiquad (highPass, highPassState[channel], input);
        const auto blended = input + highPassOn * (filtered - input);
        return processBiquad (peak, peakState[channel], blended);
    }

    void clear() noexcept;

    /** Both channels for one pass over a block; store() writes the states back. */
    StereoBiquad stereoHighPass() const noexcept { return { highPass, highPassState[0], highPassState[1] }; }
    StereoBiquad stereoPeak() const noexcept { return { peak, peakState[0], peakState[1] }; }

    void store (const StereoBiquad& highPassFilter, const StereoBiquad& peakFilter, bool stereoBlock) noexcept
    {
        highPassFilter.store (highPassState[0], highPassState[1], stereoBlock);
        peakFilter.store (peakState[0], peakState[1], stereoBlock);
    }

    float getHighPassDesignHz() const noexcept { return highPassDesignHz; }

private:
    void designHighPass (double sampleRate, float frequencyHz) noexcept;

    BiquadCoefficients peak;
    BiquadCoefficients highPass;
    BiquadState peakState[2];
    BiquadState highPassState[2];
    float highPassDesignHz = 0.0f;
};
} // namespace kiro::engine
