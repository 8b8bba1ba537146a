#pragma once

#include "engine/DetailStage.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** The gain stage: each sample of a channel times its gain computer gain,
    its detail gain and the output drift. It has no memory: both channels in
    one loop, four samples at a time. */
struct GainStage
{
    /** A channel's samples (in place) and gains. The detail gains are
        gainOfDb of the detail values while detail is active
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
        const auto drift = FloatLanes::all (outputDrift);
        const auto settledL = FloatLanes::all (left.settledDetailGain), settledR = FloatLanes::all (right.settledDetailGain);
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
        {
            applyToFour (left, n, settledL, drift);
            if (stereo)
                applyToFour (right, n, settledR, drift);
        }

        for (; n < numSamples; ++n)
        {
            applyToOne (left, n, outputDrift);
            if (stereo)
                applyToOne (right, n, outputDrift);
        }
    }

private:
    static void applyToFour (const Channel& channel, int n, FloatLanes settledDetailGain, FloatLanes drift) noexcept
    {
        const auto detailGain = channel.detailValuesDb != nullptr ? gainOfDb (FloatLanes::load (channel.detailValuesDb + n))
                                                                  : settledDetailGain;
        (FloatLanes::load (channel.samples + n) * FloatLanes::load (channel.gains + n) * detailGain * drift).store (channel.samples + n);
    }

    static void applyToOne (const Channel& channel, int n, float drift) noexcept
    {
        const auto detailGain = channel.detailValuesDb != nullptr ? gainOfDb (channel.detailValuesDb[n]) : channel.settledDetailGain;
        channel.samples[n] = channel.samples[n] * channel.gains[n] * detailGain * drift;
    }
};
} // namespace kiro::engine
