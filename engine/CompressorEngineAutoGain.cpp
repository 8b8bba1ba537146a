/*
 * Builds the auto-gain's view of one block (the smoothers' current settings, the effective
 * threshold, the switches and the block's reduction sums) and hands it to the auto-gain, which
 * processes the block in place.
 */
#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"

using namespace kiro::engine;

namespace
{
// A toggle counts as on only above its midpoint: 1.0 is on, while 0.0 and 0.5 are both off.
bool isOn (float rawValue) noexcept { return rawValue > 0.5f; }
} // namespace

// The threshold here is the effective one: the smoothed parameter plus the drift's offset and the
// active type's offset.
void CompressorEngine::applyAutoGain (float* left, float* right, int numSamples, const RawParameterValues& raw,
                                      const BlockStatistics& statistics) noexcept
{
    // Read with the auto-gain off too: the fingerprint is weighed either way,
    // so that switching on sees what moved meanwhile.
    const AutoGain::BlockValues values {
        { { releaseMs.current(), depthDb.current(), clarityDb.current(), tiltDb.current(), detail.current(),
            hardBlend.current(), peakBlend.current(), activeType },
          thresholdDb.current() + drift.thresholdOffsetDb + typeThresholdOffsetDb (activeType),
          raw.inputGainDb,
          raw.scHpf,
          isOn (raw.detectorPeak),
          isOn (raw.kneeHard),
          autoReleaseOn,
          isOn (raw.dualMono) },
        statistics.reductionSumL,
        statistics.reductionSumR,
        statistics.reductionSumMax,
        numSamples,
        right != nullptr && dualMonoSwitch.isDualMono()
    };

    // The auto-gain is given its values even while switched off; autoGainOn alone says whether it
    // applies them.
    autoGain.processBlock (autoGainOn, values, left, right, numSamples);
}
