#pragma once

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The character's settings besides the threshold and the automatic release. */
struct CharacterShape
{
    float releaseMs = 100.0f;
    float depthDb = 0.0f;
    float clarityDb = 0.0f;
    float tiltDb = 0.0f;
    float detail = 0.0f; // 0..10
    float hardBlend = 1.0f; // 1 hard knee, 0 soft knee
    float peakBlend = 1.0f; // 1 peak, 0 RMS
    int compressorType = 0;
};

/** x held to 0..1. */
inline float clampToUnit (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }

/** Make-up in dB for a level x (dBFS) against the threshold: 12 dB at 48 dB
    of distance, scaled by the factor, with a soft toe below 0.75 dB, held to
    0..24 dB. */
inline float makeUpCurveDb (float levelDb, float thresholdDb, float factor) noexcept
{
    const auto distance = std::clamp (levelDb - thresholdDb, 0.0f, 48.0f);
    auto m = 12.0f * std::pow (distance / 48.0f, 1.2f);

    if (! (m > 0.0f))
        return 0.0f;

    m *= factor;

    if (m < 0.75f)
        m *= clampToUnit (4.0f * m / 3.0f); // soft toe

    return std::clamp (m, 0.0f, 24.0f);
}

/** The make-up the auto-gain aims for: the curve at full scale, at most 18 dB. */
inline float makeUpOfCurveDb (float curveAtFullScaleDb) noexcept { return std::min (curveAtFullScaleDb, 18.0f); }

/** dB given back against the input gain. A cut is given back in full. A
    boost is taken back in full while the average reduction stays within the
    make-up (`curveAtFullScaleDb`, uncapped), less as it exceeds it, but
    never less than 35 % of the boost. */
inline float inputCompensationDb (float averageReductionDb, float inputGainDb, float curveAtFullScaleDb) noexcept
{
    const auto g = inputGainDb;

    if (g < 0.0f)
        return -g;

    if (g > 0.0f)
        return std::min (-0.35f * g, std::min (0.0f, std::max (averageReductionDb - curveAtFullScaleDb, 0.0f) - g));

    return 0.0f;
}

/** Everything the auto-gain reads of a block's settings, each once: the
    character's and the fingerprint's fields together. */
struct AutoGainSettings
{
    CharacterShape shape; // the knee and detector blends smoothed, as the character reads them
    float thresholdDb = -18.0f; // effective
    float inputGainDb = 0.0f; // the raw parameter value
    float sidechainHpf = 0.0f; // the raw step value
    bool peakDetector = true; // the switches, as the fingerprint reads them
    bool kneeHard = false;
    bool automaticRelease = false;
    bool dualMono = false;
};

static_assert (sizeof (AutoGainSettings) == sizeof (CharacterShape) + 3 * sizeof (float) + 4 * sizeof (bool),
               "no padding between the settings, which are compared bit for bit");

/** A factor of 0.7..1.25 on the make-up: harder, peak-detected, slower and
    more coloured settings squash more, so they get more back. */
float characterFactor (const AutoGainSettings& settings) noexcept;

/** A weighted sum of the settings whose change makes the auto-gain glide fast
    for a moment (all but the knee and detector blends), each on a coarse
    grid, so that small wobbles (a threshold within 0.05 dB) leave it unchanged. */
double settingsFingerprint (const AutoGainSettings& settings) noexcept;
} // namespace kiro::engine
