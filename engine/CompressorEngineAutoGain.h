/*
 * Runs the auto-gain after the compressor path: it fills the engine's reused block values with the
 * settings fingerprint and the reduction sums, then updates and applies the gain in place.
 */
#pragma once

#include "engine/CompressorEngine.h"
#include "parameters/ToggleValue.h"

inline void CompressorEngine::applyAutoGain (float* left, float* right, int numSamples, const BlockPlan& plan,
                                             const BlockStatistics& statistics) noexcept
{
    // A member, not a local, so that a kept plan's settings carry over unchanged from the block
    // before.
    auto& values = autoGainValues;

    // Read with the auto-gain off too: the fingerprint is weighed either way,
    // so that switching on sees what moved meanwhile. A kept plan keeps them.
    values.settingsHeld = plan.kept;

    if (! plan.kept)
    {
        const auto& raw = parameters.values();
        // The threshold is the plan's value at the block's last sample, so numSamples must be at
        // least 1.
        values.settings = { { releaseMs.current(), depthDb.current(), clarityDb.current(), tiltDb.current(), detail.current(),
                              hardBlend.current(), peakBlend.current(), plan.type },
                            plan.thresholdDb[numSamples - 1],
                            raw.inputGainDb,
                            raw.scHpf,
                            kiro::isToggleOn (raw.detectorPeak),
                            kiro::isToggleOn (raw.kneeHard),
                            plan.automaticRelease,
                            kiro::isToggleOn (raw.dualMono) };
    }

    values.reductionSumDbL = statistics.reductionSumL;
    values.reductionSumDbR = statistics.reductionSumR;
    values.reductionSumDbMax = statistics.reductionSumMax;
    values.numSamples = numSamples;
    // Per-channel gain only for a stereo block in dual mono.
    values.perChannel = right != nullptr && dualMonoSwitch.isDualMono();

    // The block's values go in before the audio is processed.
    autoGain.updateBlock (autoGainOn, values);
    autoGain.process (left, right, numSamples);
}
