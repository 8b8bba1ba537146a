#pragma once

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The `mode` parameter's index: 0 "three", 1 "two", 2 "one", 3 "zero". */
inline constexpr int numCompressorTypes = 4;

inline int compressorTypeFromParameter (float value) noexcept
{
    return std::clamp ((int) std::lround (value), 0, numCompressorTypes - 1);
}

/** The per-type constants of the side-chain and the gain computer. */
struct CompressorTypeTraits
{
    float attackMs;
    bool attackHalvedByPeak; // the peak detector halves the attack time
    float ratioBase;
    float sidechainPeakHz;
    float sidechainPeakQ;
    float sidechainPeakDb;
};

inline const CompressorTypeTraits& compressorTypeTraits (int type) noexcept
{
    static constexpr CompressorTypeTraits traits[numCompressorTypes] {
        { 3.0f, true, 5.0f, 4500.0f, 0.8f, 2.0f },
        { 18.0f, true, 3.5f, 3000.0f, 0.7f, 1.5f },
        { 6.0f, true, 4.5f, 6500.0f, 0.6f, 1.0f },
        { 30.0f, false, 2.5f, 3800.0f, 0.7f, 0.25f },
    };
    return traits[std::clamp (type, 0, numCompressorTypes - 1)];
}

/** Type 1 detects from the compressed signal and sits 2 dB lower. */
inline constexpr int feedbackCompressorType = 1;

inline float typeThresholdOffsetDb (int type) noexcept
{
    return type == feedbackCompressorType ? -2.0f : 0.0f;
}

/** Attack time in ms for a peak blend (0 RMS .. 1 peak). */
inline float attackTimeMs (int type, float peakBlend) noexcept
{
    const auto& traits = compressorTypeTraits (type);
    return traits.attackHalvedByPeak ? traits.attackMs * (1.0f - 0.5f * peakBlend) : traits.attackMs;
}
} // namespace kiro::engine
