#pragma once

#include "engine/Biquad.h"

namespace kiro::engine
{
/** The compressor type's peak filter on the audio path, per channel. The
    flat designs of types 2 and 3 pass every sample through unchanged. */
class AudioPathFilter
{
public:
    /** The type's design into both channels, states cleared. */
    void design (double sampleRate, int type) noexcept;

    float process (int channel, float input) noexcept
    {
        return flat ? input : processBiquad (coefficients, states[channel], input);
    }

    /** The flat designs are skipped: their states stay clear. */
    bool isFlat() const noexcept { return flat; }

    void clear() noexcept;

private:
    BiquadCoefficients coefficients;
    BiquadState states[2];
    bool flat = false;
};
} // namespace kiro::engine
