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

float characterFactor (const CharacterSettings& s) noexcept
{
    return characterFactorFrom (characterFactorBeforeThreshold (s.shape), s.thresholdDb, s.automaticRelease);
}

float characterFactorBeforeThreshold (const CharacterShape& s) noexcept
{
    constexpr float typeWeights[] { 0.95f, 0.9f, 0.93f, 0.88f };

    const auto colour = 1.0f + 0.04f * clampToUnit (std::abs (s.depthDb) / 24.0f)
                      + 0.03f * clampToUnit (std::abs (s.clarityDb) / 12.0f)
                      + 0.02f * clampToUnit (std::abs (s.tiltDb) / 12.0f) + 0.05f * clampToUnit (s.detail / 10.0f);
    const auto knee = 0.92f + 0.1f * s.hardBlend;
    const auto type = typeWeights[std::clamp (s.compressorType, 0, 3)];
    const auto detector = 0.95f + 0.08f * s.peakBlend;
    const auto release = 0.94f + 0.14f * clampToUnit ((s.releaseMs - 10.0f) / 1490.0f);
    return colour * knee * type * detector * release;
}

float makeUpDb (float thresholdDb, float factor) noexcept
{
    return makeUpOfCurveDb (makeUpCurveDb (0.0f, thresholdDb, factor));
}

double settingsFingerprint (const AutoGainSettings& s) noexcept
{
    FingerprintGrid grid;
    grid.update (s);
    return grid.fingerprint();
}

bool FingerprintGrid::update (const AutoGainSettings& s) noexcept
{
    // Equal floats land on the same grid point (+0 and -0 too), so a field
    // that compares equal keeps its rounded value; the sum moves only where
    // a rounded value does.
    auto moved = ! weighed;
    const auto onGrid = [&moved] (float value, float lastValue, auto&& round, auto& rounded)
    {
        if (value == lastValue)
            return;

        const auto newRounded = round (value);
        moved |= newRounded != rounded;
        rounded = newRounded;
    };
    const auto decibels = [] (float x) { return onDecibelGrid (x); };

    onGrid (s.inputGainDb, last.inputGainDb, decibels, inputGainDb);
    onGrid (s.thresholdDb, last.thresholdDb, decibels, thresholdDb);
    onGrid (s.sidechainHpf, last.sidechainHpf, [] (float x) { return nearestInt ((double) x / 5.0); }, sidechainHpf);

    // The shape seldom moves: one compare of its bits passes over all its fields.
    if (const auto& shape = s.shape; ! haveSameBits (shape, last.shape))
    {
        onGrid (shape.releaseMs, last.shape.releaseMs, [] (float x) { return nearestInt ((double) x); }, releaseMs);
        onGrid (shape.depthDb, last.shape.depthDb, decibels, depthDb);
        onGrid (shape.clarityDb, last.shape.clarityDb, decibels, clarityDb);
        onGrid (shape.tiltDb, last.shape.tiltDb, decibels, tiltDb);
        onGrid (shape.detail, last.shape.detail, decibels, detail);
        moved |= shape.compressorType != last.shape.compressorType;
    }

    moved |= s.peakDetector != last.peakDetector || s.kneeHard != last.kneeHard
          || s.automaticRelease != last.automaticRelease || s.dualMono != last.dualMono;
    last = s;
    weighed = true;
    return moved;
}

double FingerprintGrid::fingerprint() const noexcept
{
    const auto& s = last;
    return 0.65 * inputGainDb + 1.7 * thresholdDb + 0.06 * releaseMs + 0.01 * 5.0 * sidechainHpf + 0.04 * depthDb
         + 0.02 * clarityDb + 0.02 * tiltDb + 0.02 * detail + 9.0 * s.shape.compressorType + (s.peakDetector ? 11.0 : 0.0)
         + (s.kneeHard ? 17.0 : 0.0) + (s.automaticRelease ? 23.0 : 0.0) + (s.dualMono ? 29.0 : 0.0);
}
} // namespace kiro::engine
