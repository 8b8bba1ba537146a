#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SameBits.h"

#include <array>
#include <atomic>

namespace kiro::engine
{
/** The raw (denormalised) values of the 22 parameters, read once per
    internal block, in the order of the parameter ids. Each field starts at
    the default the engine uses when the parameter tree has no parameter of
    that id. */
struct RawParameterValues
{
    float bypassOn = 0.0f;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float releaseMs = 100.0f;
    float thresholdDb = -18.0f;
    float kneeHard = 0.0f;
    float detectorPeak = 1.0f;
    float autoRelease = 0.0f;
    float autoGainOn = 0.0f;
    float dualMono = 0.0f;
    float mix = 1.0f;
    float outputHpf = 0.0f;
    float outputLpf = 20001.0f;
    float mode = 0.0f;
    float safeMode = 1.0f;
    float scHpf = 0.0f;
    float depthDb = 0.0f;
    float tiltDb = 0.0f;
    float clarityDb = 0.0f;
    float drive = 0.0f;
    float detail = 0.0f;
    float trafoOn = 1.0f;

    /** The same bits in every field: the block reads what the last one read. */
    bool isIdenticalTo (const RawParameterValues& other) const noexcept { return haveSameBits (*this, other); }
};

static_assert (sizeof (RawParameterValues) == 22 * sizeof (float), "no padding between the values");

/** Cached pointers to the framework's atomic raw parameter values, taken once
    at construction so the audio thread never looks a parameter up by id. */
class EngineParameters
{
public:
    explicit EngineParameters (juce::AudioProcessorValueTreeState& tree);

    /** Lock-free relaxed loads; a missing parameter reads as its default. */
    RawParameterValues read() const noexcept
    {
        const auto at = [this] (size_t index) { return sources[index]->load (std::memory_order_relaxed); };

        return { at (0),  at (1),  at (2),  at (3),  at (4),  at (5),  at (6),  at (7),
                 at (8),  at (9),  at (10), at (11), at (12), at (13), at (14), at (15),
                 at (16), at (17), at (18), at (19), at (20), at (21) };
    }

private:
    // A missing parameter's source is its stand-in holding the default, so
    // that a read never branches.
    std::array<std::atomic<float>, 22> standIns;
    std::array<const std::atomic<float>*, 22> sources {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineParameters)
};
} // namespace kiro::engine
