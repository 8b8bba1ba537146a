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

    /** A run of frames on a copy of the states that finish() writes back. */
    class Pass
    {
    public:
        explicit Pass (AudioPathFilter& owner) noexcept : stage (&owner), states (owner.filter) {}

        Stereo process (Stereo v) noexcept { return states.process (v); }

        /** A mono pass leaves the right channel's states alone. */
        void finish (bool stereo) noexcept { stage->filter.takeStates (states, stereo); }

    private:
        AudioPathFilter* stage;
        StereoBiquad::Pass states;
    };

private:
    StereoBiquad filter;
    bool flat = false;
};
} // namespace kiro::engine
