#pragma once

#include "engine/CompressorEngine.h"
#include "engine/CompressorType.h"
#include "parameters/ToggleValue.h"

// Inline in the block: a call of its own would save and restore the
// registers the block has saved already.
forcedinline void CompressorEngine::applyAutoGain (float* left, float* right, int numSamples,
                                                   const kiro::engine::RawParameterValues& raw,
                                                   const BlockStatistics& statistics) noexcept
{
    using kiro::engine::AutoGain;

    // Read with the auto-gain off too: the fingerprint is weighed either way,
    // so that switching on sees what moved meanwhile.
    const AutoGain::BlockValues values {
        { { releaseMs.current(), depthDb.current(), clarityDb.current(), tiltDb.current(), detail.current(),
            hardBlend.current(), peakBlend.current(), activeType },
          thresholdDb.current() + drift.thresholdOffsetDb + kiro::engine::typeThresholdOffsetDb (activeType),
          raw.inputGainDb,
          raw.scHpf,
          kiro::isToggleOn (raw.detectorPeak),
          kiro::isToggleOn (raw.kneeHard),
          autoReleaseOn,
          kiro::isToggleOn (raw.dualMono) },
        statistics.reductionSumL,
        statistics.reductionSumR,
        statistics.reductionSumMax,
        numSamples,
        right != nullptr && dualMonoSwitch.isDualMono()
    };

    autoGain.processBlock (autoGainOn, values, left, right, numSamples);
}
