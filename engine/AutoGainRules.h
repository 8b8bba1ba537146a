#pragma once

#include "engine/SameBits.h"

#include <algorithm>
#include <limits>

namespace kiro::engine
{
/** The settings that shape how much make-up the auto-gain gives. */
struct CharacterSettings
{
    int compressorType = 0;
    float hardBlend = 1.0f;  // 1 hard knee, 0 soft knee
    float peakBlend = 1.0f;  // 1 peak, 0 RMS
    float releaseMs = 100.0f;
    float thresholdDb = -18.0f; // effective: drift offset and type 1's -2 dB included
    bool automaticRelease = false;
    float depthDb = 0.0f;
    float clarityDb = 0.0f;
    float tiltDb = 0.0f;
    float detail = 0.0f; // 0..10
};

/** A factor of 0.7..1.25 on the make-up: harder, peak-detected, slower and
    more coloured settings squash more, so they get more back. */
float characterFactor (const CharacterSettings& settings) noexcept;

/** characterFactor in two steps, for a caller that keeps the first while
    only the threshold moves: the product of the factors before the
    threshold's, then the rest of the same product. */
float characterFactorBeforeThreshold (const CharacterSettings& settings) noexcept;
float characterFactorFrom (float beforeThreshold, const CharacterSettings& settings) noexcept;

/** Whether two characters differ at most in their threshold (a NaN equals nothing). */
inline bool equalBesidesThreshold (const CharacterSettings& a, const CharacterSettings& b) noexcept
{
    return a.compressorType == b.compressorType && a.hardBlend == b.hardBlend && a.peakBlend == b.peakBlend
        && a.releaseMs == b.releaseMs && a.automaticRelease == b.automaticRelease && a.depthDb == b.depthDb
        && a.clarityDb == b.clarityDb && a.tiltDb == b.tiltDb && a.detail == b.detail;
}

/** Make-up in dB for a level x (dBFS) against the threshold: 12 dB at 48 dB
    of distance, scaled by the factor, with a soft toe below 0.75 dB, held to
    0..24 dB. */
float makeUpCurveDb (float levelDb, float thresholdDb, float factor) noexcept;

/** The make-up the auto-gain aims for: the curve at full scale, at most 18 dB. */
float makeUpDb (float thresholdDb, float factor) noexcept;

/** The same from the curve at full scale, for a caller that needs the curve too. */
inline float makeUpOfCurveDb (float curveAtFullScaleDb) noexcept { return std::min (curveAtFullScaleDb, 18.0f); }

/** dB given back against the input gain. A cut is given back in full. A
    boost is taken back in full while the average reduction stays within the
    make-up (`curveAtFullScaleDb`, uncapped), less as it exceeds it, but
    never less than 35 % of the boost. Inline: the auto-gain asks every block
    while the input is boosted. */
inline float inputCompensationDb (float averageReductionDb, float inputGainDb, float curveAtFullScaleDb) noexcept
{
    const auto g = inputGainDb;

    if (g < 0.0f)
        return -g;

    if (g > 0.0f)
        return std::min (-0.35f * g, std::min (0.0f, std::max (averageReductionDb - curveAtFullScaleDb, 0.0f) - g));

    return 0.0f;
}

/** Everything whose change makes the auto-gain glide fast for a moment. */
struct FingerprintSettings
{
    float inputGainDb = 0.0f;
    float thresholdDb = -18.0f; // effective threshold
    float releaseMs = 100.0f;
    float sidechainHpf = 0.0f; // the raw step value
    float depthDb = 0.0f;
    float clarityDb = 0.0f;
    float tiltDb = 0.0f;
    float detail = 0.0f;
    int compressorType = 0;
    bool peakDetector = true;
    bool kneeHard = false;
    bool automaticRelease = false;
    bool dualMono = false;
};

/** A weighted sum of the settings, each on a coarse grid, so that small
    wobbles (a threshold within 0.05 dB) leave it unchanged. */
double settingsFingerprint (const FingerprintSettings& settings) noexcept;

/** settingsFingerprint for settings that move a few fields at a time: each
    field is put on its grid again only when it moved, and the sum is the
    same one, in the same order. */
class FingerprintGrid
{
public:
    /** Takes the settings; returns whether any field moved (a NaN always
        moves). Before the first call, everything counts as moved. */
    bool update (const FingerprintSettings& settings) noexcept;

    double fingerprint() const noexcept;

private:
    // Fields that equal nothing, so that every one of them moves.
    static FingerprintSettings nothingYet() noexcept
    {
        constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
        return { nan, nan, nan, nan, nan, nan, nan, nan };
    }

    FingerprintSettings last = nothingYet();
    double inputGainDb = 0.0, thresholdDb = 0.0, depthDb = 0.0, clarityDb = 0.0, tiltDb = 0.0, detail = 0.0;
    int releaseMs = 0, sidechainHpf = 0;
};

/** Everything the auto-gain reads of a block's settings, each once: the
    character's and the fingerprint's fields together. */
struct AutoGainSettings
{
    float inputGainDb = 0.0f; // the raw parameter value
    float thresholdDb = -18.0f; // effective
    float releaseMs = 100.0f;
    float sidechainHpf = 0.0f; // the raw step value
    float depthDb = 0.0f;
    float clarityDb = 0.0f;
    float tiltDb = 0.0f;
    float detail = 0.0f;
    float hardBlend = 1.0f; // smoothed, as the character reads it
    float peakBlend = 1.0f;
    int compressorType = 0;
    bool peakDetector = true; // the switches, as the fingerprint reads them
    bool kneeHard = false;
    bool automaticRelease = false;
    bool dualMono = false;
};

static_assert (sizeof (AutoGainSettings) == 10 * sizeof (float) + sizeof (int) + 4 * sizeof (bool),
               "no padding between the settings, which are compared bit for bit");

CharacterSettings characterOf (const AutoGainSettings& settings) noexcept;
FingerprintSettings fingerprintOf (const AutoGainSettings& settings) noexcept;
} // namespace kiro::engine
