#pragma once

#include "engine/CompressorType.h"

namespace kiro::engine
{
/** How strongly each compressor type uses the character stages, and the
    gentle peak filter it puts in the audio path right after the input gain. */
struct CharacterScales
{
    float transformerPreBlend; // s0
    float driveBlend;          // s1
    float transformerDepth;    // s2
    float liftBlend;           // s3, the post-drive 60 Hz lift
    float audioPeakHz;
    float audioPeakQ;
    float audioPeakDb;
};

inline const CharacterScales& characterScales (int type) noexcept
{
    static constexpr CharacterScales scales[numCompressorTypes] {
        { 1.07f, 1.07f, 1.06f, 1.0f, 1500.0f, 0.3f, 0.53f },
        { 1.08f, 1.06f, 1.05f, 1.0f, 100.0f, 0.4f, 0.45f },
        { 0.75f, 0.8f, 0.7f, 0.95f, 1000.0f, 0.707f, 0.0f }, // flat
        { 0.6f, 0.7f, 0.6f, 0.75f, 1000.0f, 0.707f, 0.0f },  // flat
    };
    return scales[std::clamp (type, 0, numCompressorTypes - 1)];
}
} // namespace kiro::engine
