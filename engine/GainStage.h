#pragma once

#include "engine/DetailStage.h"
#include "engine/FloatLanes.h"

#include <type_traits>

namespace kiro::engine
{
/** The gain stage: each sample of a channel times its gain computer gain,
    its detail gain and the output drift. It has no memory: both channels in
    one loop, four samples at a time. */
struct GainStage
{
    /** A channel's samples (in place) and gains. The detail gains are
        detailGainFromDb of the detail values while detail is active
        (detailValuesDb not null), else the detail stage's settled gain. */
    struct Channel
    {
        float* samples;
        const float* gains;
        const float* detailValuesDb;
        float settledDetailGain;
    };

    /** Both channels of a block; a mono block's right samples are null. */
    static void process (const Channel& left, const Channel& right, int numSamples, float outputDrift) noexcept
    {
        const auto stereo = right.samples != nullptr;
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
        {
            apply<FloatLanes> (left, n, outputDrift);
            if (stereo)
                apply<FloatLanes> (right, n, outputDrift);
        }

        for (; n < numSamples; ++n)
        {
            apply<float> (left, n, outputDrift);
            if (stereo)
                apply<float> (right, n, outputDrift);
        }
    }

private:
    /** One sample (float) or four (FloatLanes) from n on. */
    template <typename Sample>
    static void apply (const Channel& channel, int n, float outputDrift) noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            channel.samples[n] = channel.samples[n] * channel.gains[n] * detailGainAt<float> (channel, n) * outputDrift;
        else
            (FloatLanes::load (channel.samples + n) * FloatLanes::load (channel.gains + n) * detailGainAt<FloatLanes> (channel, n)
             * outputDrift)
                .store (channel.samples + n);
    }

    /** One sample's detail gain (float) or four (FloatLanes) from n on. */
    template <typename Sample>
    static Sample detailGainAt (const Channel& channel, int n) noexcept
    {
        if (channel.detailValuesDb == nullptr)
            return broadcast<Sample> (channel.settledDetailGain);

        if constexpr (std::is_same_v<Sample, float>)
            return detailGainFromDb (channel.detailValuesDb[n]);
        else
            return detailGainFromDb (FloatLanes::load (channel.detailValuesDb + n));
    }
};
} // namespace kiro::engine
