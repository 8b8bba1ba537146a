#include "engine/AutoGainRules.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
    float c01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }

    // To the nearest 0.1, in double precision. A float times 10 is exact in
    // double, and equals its quotient by 0.1 to the last bit for every float:
    // the multiply spares a division.
    double onDecibelGrid (float x) noexcept { return 0.1 * nearestInt ((double) x * 10.0); }
} // namespace

float characterFactor (const CharacterSettings& s) noexcept
{
    return characterFactorFrom (characterFactorBeforeThreshold (s), s);
}

float characterFactorBeforeThreshold (const CharacterSettings& s) noexcept
{
    constexpr float typeWeights[] { 0.95f, 0.9f, 0.93f, 0.88f };

    const auto colour = 1.0f + 0.04f * c01 (std::abs (s.depthDb) / 24.0f) + 0.03f * c01 (std::abs (s.clarityDb) / 12.0f)
                      + 0.02f * c01 (std::abs (s.tiltDb) / 12.0f) + 0.05f * c01 (s.detail / 10.0f);
    const auto knee = 0.92f + 0.1f * s.hardBlend;
    const auto type = typeWeights[std::clamp (s.compressorType, 0, 3)];
    const auto detector = 0.95f + 0.08f * s.peakBlend;
    const auto release = 0.94f + 0.14f * c01 ((s.releaseMs - 10.0f) / 1490.0f);
    return colour * knee * type * detector * release;
}

float characterFactorFrom (float beforeThreshold, const CharacterSettings& s) noexcept
{
    const auto threshold = 1.02f - 0.04f * c01 ((s.thresholdDb + 40.0f) / 40.0f);
    const auto automatic = s.automaticRelease ? 1.03f : 1.0f;
    return std::clamp (beforeThreshold * threshold * automatic, 0.7f, 1.25f);
}

float makeUpCurveDb (float levelDb, float thresholdDb, float factor) noexcept
{
    const auto distance = std::clamp (levelDb - thresholdDb, 0.0f, 48.0f);
    auto m = 12.0f * std::pow (distance / 48.0f, 1.2f);

    if (! (m > 0.0f))
        return 0.0f;

    m *= factor;

    if (m < 0.75f)
        m *= c01 (4.0f * m / 3.0f); // soft toe

    return std::clamp (m, 0.0f, 24.0f);
}

float makeUpDb (float thresholdDb, float factor) noexcept
{
    return makeUpOfCurveDb (makeUpCurveDb (0.0f, thresholdDb, factor));
}

double settingsFingerprint (const FingerprintSettings& s) noexcept
{
    FingerprintGrid grid;
    grid.update (s);
    return grid.fingerprint();
}

bool FingerprintGrid::update (const FingerprintSettings& s) noexcept
{
    // Equal floats land on the same grid point (+0 and -0 too), so a field
    // that compares equal keeps its rounded value.
    auto moved = false;
    const auto onGrid = [&moved, this] (float value, float FingerprintSettings::*field, auto&& round, auto& rounded)
    {
        if (value == last.*field)
            return;

        rounded = round (value);
        moved = true;
    };
    const auto decibels = [] (float x) { return onDecibelGrid (x); };

    onGrid (s.inputGainDb, &FingerprintSettings::inputGainDb, decibels, inputGainDb);
    onGrid (s.thresholdDb, &FingerprintSettings::thresholdDb, decibels, thresholdDb);
    onGrid (s.releaseMs, &FingerprintSettings::releaseMs, [] (float x) { return nearestInt ((double) x); }, releaseMs);
    onGrid (s.sidechainHpf, &FingerprintSettings::sidechainHpf, [] (float x) { return nearestInt ((double) x / 5.0); },
            sidechainHpf);
    onGrid (s.depthDb, &FingerprintSettings::depthDb, decibels, depthDb);
    onGrid (s.clarityDb, &FingerprintSettings::clarityDb, decibels, clarityDb);
    onGrid (s.tiltDb, &FingerprintSettings::tiltDb, decibels, tiltDb);
    onGrid (s.detail, &FingerprintSettings::detail, decibels, detail);
    moved = moved || s.compressorType != last.compressorType || s.peakDetector != last.peakDetector
         || s.kneeHard != last.kneeHard || s.automaticRelease != last.automaticRelease || s.dualMono != last.dualMono;

    last = s;
    return moved;
}

double FingerprintGrid::fingerprint() const noexcept
{
    const auto& s = last;
    return 0.65 * inputGainDb + 1.7 * thresholdDb + 0.06 * releaseMs + 0.01 * 5.0 * sidechainHpf + 0.04 * depthDb
         + 0.02 * clarityDb + 0.02 * tiltDb + 0.02 * detail + 9.0 * s.compressorType + (s.peakDetector ? 11.0 : 0.0)
         + (s.kneeHard ? 17.0 : 0.0) + (s.automaticRelease ? 23.0 : 0.0) + (s.dualMono ? 29.0 : 0.0);
}

CharacterSettings characterOf (const AutoGainSettings& s) noexcept
{
    return { s.compressorType, s.hardBlend, s.peakBlend, s.releaseMs, s.thresholdDb,
             s.automaticRelease, s.depthDb, s.clarityDb, s.tiltDb, s.detail };
}

FingerprintSettings fingerprintOf (const AutoGainSettings& s) noexcept
{
    return { s.inputGainDb, s.thresholdDb, s.releaseMs, s.sidechainHpf, s.depthDb, s.clarityDb, s.tiltDb,
             s.detail, s.compressorType, s.peakDetector, s.kneeHard, s.automaticRelease, s.dualMono };
}
} // namespace kiro::engine
