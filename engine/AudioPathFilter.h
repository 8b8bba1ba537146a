#pragma once

#include "engine/StereoBiquad.h"

namespace kiro::engine
{
/** The compressor type's peak filter on the audio path, per channel. The
    flat designs of types 2 and 3 pass every sample through unchanged. */
class AudioPathFilter
{
public:
    /** The type's design into both channels, states cleared. */
    void design (double sampleRate, int type) noexcept;

    /** The flat designs are skipped: their states stay clear. */
    bool isFlat() const noexcept { return flat; }

    void reset() noexcept { filter.clearStates(); }

    /** A run of frames on a copy of the states that its finish() writes back. */
    StereoBiquad::Pass pass() noexcept { return StereoBiquad::Pass (filter); }

private:
    StereoBiquad filter;
    bool flat = false;
};
} // namespace kiro::engine
