#pragma once

#include "engine/DetailStage.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <type_traits>

namespace kiro::engine
{
/** The gain stage: each sample of a channel times its gain computer gain,
    its detail gain and the output drift. It has no memory, so each channel
    runs on its own, four samples at a time. */
struct GainStage
{
    /** One channel in place. The detail gains are detailGainFromDb of the
        detail values while detail is active (detailValuesDb not null), else
        the detail stage's settled gain. */
    static void process (float* samples, int numSamples, const float* gains, const float* detailValuesDb,
                         float settledDetailGain, float outputDrift) noexcept
    {
        runVectorised<WideRounding::asBaseline> ([=]
        {
            run (samples, numSamples, gains, detailValuesDb, settledDetailGain, outputDrift);
        });
    }

private:
    static void run (float* samples, int numSamples, const float* gains, const float* detailValuesDb, float settledDetailGain,
                     float outputDrift) noexcept
    {
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
        {
            const auto detailGain = detailGainAt<FloatLanes> (detailValuesDb, settledDetailGain, n);
            (FloatLanes::load (samples + n) * FloatLanes::load (gains + n) * detailGain * outputDrift).store (samples + n);
        }

        for (; n < numSamples; ++n)
            samples[n] = samples[n] * gains[n] * detailGainAt<float> (detailValuesDb, settledDetailGain, n) * outputDrift;
    }

    /** One sample's detail gain (float) or four (FloatLanes) from n on. */
    template <typename Sample>
    static Sample detailGainAt (const float* detailValuesDb, float settledDetailGain, int n) noexcept
    {
        if (detailValuesDb == nullptr)
            return broadcast<Sample> (settledDetailGain);

        if constexpr (std::is_same_v<Sample, float>)
            return detailGainFromDb (detailValuesDb[n]);
        else
            return detailGainFromDb (FloatLanes::load (detailValuesDb + n));
    }
};
} // namespace kiro::engine
