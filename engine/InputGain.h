#pragma once

#include "engine/BlockRamp.h"
#include "engine/ControlRuns.h"
#include "engine/EngineConstants.h"

namespace kiro::engine
{
/** The head of the audio path: the input gain and, on samples where the
    drive is on, the drive's input drift of the channel. No memory, so each
    channel on its own. */
struct InputGain
{
    static void process (float* samples, int numSamples, const BlockRamp& gain, const BlockRamp& driveAmount,
                         float inputDrift) noexcept
    {
        if (gain.ramp != nullptr)
        {
            for (int n = 0; n < numSamples; ++n)
                samples[n] *= gain.ramp[n];
        }
        else if (gain.value != 1.0f)
        {
            const auto value = gain.value;
            for (int n = 0; n < numSamples; ++n)
                samples[n] *= value;
        }

        forEachRun (numSamples, [samples, inputDrift] (int begin, int end, float drive)
        {
            if (drive > amountActivityFloor)
                for (int n = begin; n < end; ++n)
                    samples[n] *= inputDrift;
        }, driveAmount);
    }
};
} // namespace kiro::engine
