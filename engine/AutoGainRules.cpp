/*
 * Works out two values from a block's AutoGainSettings: a character factor of 0.7..1.25 that
 * scales the make-up curve, and a fingerprint, a weighted sum that moves when a setting leaves its
 * coarse grid.
 */
#include "engine/AutoGainRules.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
    // To the nearest 0.1, in double precision. A float times 10 is exact in
    // double, and equals its quotient by 0.1 to the last bit for every float:
    // the multiply spares a division.
    double onDecibelGrid (float x) noexcept { return 0.1 * nearestInt ((double) x * 10.0); }
} // namespace

float characterFactor (const AutoGainSettings& settings) noexcept
{
    // Indexed by compressorType held to 0..3, so an out-of-range type reads the nearest end.
    constexpr float typeWeights[] { 0.95f, 0.9f, 0.93f, 0.88f };
    const auto& s = settings.shape;

    // Ranges 1..1.14: depth reaches its full share at 24 dB, clarity and tilt at 12 dB, detail at
    // 10.
    const auto colour = 1.0f + 0.04f * clampToUnit (std::abs (s.depthDb) / 24.0f)
                      + 0.03f * clampToUnit (std::abs (s.clarityDb) / 12.0f)
                      + 0.02f * clampToUnit (std::abs (s.tiltDb) / 12.0f) + 0.05f * clampToUnit (s.detail / 10.0f);
    const auto knee = 0.92f + 0.1f * s.hardBlend;
    const auto type = typeWeights[std::clamp (s.compressorType, 0, 3)];
    const auto detector = 0.95f + 0.08f * s.peakBlend;
    // 10 ms gives 0.94 and 1500 ms gives 1.08; times outside are held to these.
    const auto release = 0.94f + 0.14f * clampToUnit ((s.releaseMs - 10.0f) / 1490.0f);
    const auto shape = colour * knee * type * detector * release;
    // A threshold of -40 dB gives 1.02 and 0 dB gives 0.98, so lower thresholds get more back.
    const auto threshold = 1.02f - 0.04f * clampToUnit ((settings.thresholdDb + 40.0f) / 40.0f);
    const auto automatic = settings.automaticRelease ? 1.03f : 1.0f;
    return std::clamp (shape * threshold * automatic, 0.7f, 1.25f);
}

double settingsFingerprint (const AutoGainSettings& s) noexcept
{
    const auto& shape = s.shape;
    const int releaseMs = nearestInt ((double) shape.releaseMs);
    // Steps of 5: a raw 12 gives 12 / 5 = 2.4, which rounds to 2 and adds 0.01 * 5 * 2 = 0.1.
    const int sidechainHpf = nearestInt ((double) s.sidechainHpf / 5.0);
    return 0.65 * onDecibelGrid (s.inputGainDb) + 1.7 * onDecibelGrid (s.thresholdDb) + 0.06 * releaseMs + 0.01 * 5.0 * sidechainHpf
         + 0.04 * onDecibelGrid (shape.depthDb) + 0.02 * onDecibelGrid (shape.clarityDb) + 0.02 * onDecibelGrid (shape.tiltDb)
         + 0.02 * onDecibelGrid (shape.detail) + 9.0 * shape.compressorType + (s.peakDetector ? 11.0 : 0.0)
         + (s.kneeHard ? 17.0 : 0.0) + (s.automaticRelease ? 23.0 : 0.0) + (s.dualMono ? 29.0 : 0.0);
}
} // namespace kiro::engine
