#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kiro::engine
{
/** The compressor type's peak filter on the audio path, per channel. The
    flat designs of types 2 and 3 pass every sample through unchanged. */
class AudioPathFilter
{
public:
    /** The type's design into both channels, states cleared. */
    void design (double sampleRate, int type) noexcept;

    float process (int channel, float input) noexcept { return filters[channel].processSingleSampleRaw (input); }

    void clear() noexcept;

private:
    juce::IIRFilter filters[2];
};
} // namespace kiro::engine
