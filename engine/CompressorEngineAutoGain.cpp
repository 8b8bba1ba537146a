#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"

#include <algorithm>

using namespace kiro::engine;

namespace
{
bool isOn (float rawValue) noexcept { return rawValue > 0.5f; }
} // namespace

void CompressorEngine::applyAutoGain (float* left, float* right, int numSamples, const RawParameterValues& raw,
                                      const BlockStatistics& statistics) noexcept
{
    const auto thresholdNowDb = thresholdDb.current() + drift.thresholdOffsetDb + typeThresholdOffsetDb (activeType);
    const auto length = (float) std::max (numSamples, 1);

    AutoGain::BlockValues values;

    // The make-up and the compensation read the character and the reductions
    // only while the auto-gain is on; the fingerprint is weighed either way.
    if (autoGainOn)
    {
        auto& character = values.character;
        character.compressorType = activeType;
        character.hardBlend = hardBlend.current();
        character.peakBlend = peakBlend.current();
        character.releaseMs = releaseMs.current();
        character.thresholdDb = thresholdNowDb;
        character.automaticRelease = autoReleaseOn;
        character.depthDb = depthDb.current();
        character.clarityDb = clarityDb.current();
        character.tiltDb = tiltDb.current();
        character.detail = detail.current();

        values.averageReductionDbL = statistics.reductionSumL / length;
        values.averageReductionDbR = statistics.reductionSumR / length;
        values.averageReductionDbMax = statistics.reductionSumMax / length;
    }

    auto& fingerprint = values.fingerprint;
    fingerprint.inputGainDb = raw.inputGainDb;
    fingerprint.thresholdDb = thresholdNowDb;
    fingerprint.releaseMs = releaseMs.current();
    fingerprint.sidechainHpf = raw.scHpf;
    fingerprint.depthDb = depthDb.current();
    fingerprint.clarityDb = clarityDb.current();
    fingerprint.tiltDb = tiltDb.current();
    fingerprint.detail = detail.current();
    fingerprint.compressorType = activeType;
    fingerprint.peakDetector = isOn (raw.detectorPeak);
    fingerprint.kneeHard = isOn (raw.kneeHard);
    fingerprint.automaticRelease = autoReleaseOn;
    fingerprint.dualMono = isOn (raw.dualMono);

    values.inputGainDb = raw.inputGainDb;
    values.perChannel = right != nullptr && dualMonoSwitch.isDualMono();

    autoGain.updateBlock (autoGainOn, values);
    autoGain.process (left, right, numSamples);
}
