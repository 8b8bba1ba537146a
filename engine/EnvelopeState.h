#pragma once

#include "engine/ReleaseStages.h"

#include <cmath>

namespace kiro::engine
{
/** The compressor's envelopes (linear levels) and their release stages.
    They carry over across blocks and resets; only prepare clears them. */
struct EnvelopeState
{
    float envelope[2] {};
    float linkedEnvelope = 0.0f; // the automatic release's linked envelope
    ReleaseStages stages[2];

    bool isFinite() const noexcept
    {
        return std::isfinite (envelope[0]) && std::isfinite (envelope[1]) && std::isfinite (linkedEnvelope);
    }
};
} // namespace kiro::engine
