#pragma once

#include "engine/DetailStage.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <type_traits>

namespace kiro::engine
{
/** The gain stage over a block: each sample times its gain computer gain, its
    detail gain and the output drift, four samples at a time. With detail
    active the detail gains are detailGainFromDb of the detail values (the
    left ones for both channels when mono, as the detail stage itself takes
    them); otherwise the detail stage's settled gains. */
struct GainStage
{
    const float* gainsL;
    const float* gainsR;
    const float* detailValuesDbL; // null while detail is inactive
    const float* detailValuesDbR;
    float settledDetailGainL;
    float settledDetailGainR;
    float outputDrift;

    /** In place; right is null for a mono block. Returns the detail gains of
        the block's last sample (left, right; the left one for both when
        mono): with detail active, the detail stage's gains for the values it
        ended on, worked out here anyway. Inline: the engine's block then
        calls the loop's own function directly. */
    Stereo process (float* left, float* right, int numSamples) const noexcept
    {
        // The wide form's three-operand instructions, rounded as the baseline's.
        return runVectorised<WideRounding::asBaseline> ([this, left, right, numSamples]
        {
            // Copies, which the stores to the channels cannot reach, stay in
            // registers instead of being read again on every step.
            const auto stage = *this;
            return stage.run (left, right, numSamples);
        });
    }

private:
    template <typename Sample>
    static Sample load (const float* values) noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            return *values;
        else
            return Sample::load (values);
    }

    /** One sample (float) or four (FloatLanes) of one channel's detail gains from n on. */
    template <typename Sample>
    static Sample detailGainAt (const float* detailValuesDb, float settledDetailGain, int n) noexcept
    {
        return detailValuesDb != nullptr ? detailGainFromDb (load<Sample> (detailValuesDb + n)) : broadcast<Sample> (settledDetailGain);
    }

    Stereo run (float* left, float* right, int numSamples) const noexcept
    {
        const auto twoChannels = right != nullptr;
        const auto quads = numSamples & ~3;
        auto lastDetailGains = Stereo::of (settledDetailGainL, twoChannels ? settledDetailGainR : settledDetailGainL);

        // Four samples from n on; returns the last one's detail gains.
        const auto quadAt = [&] (int n)
        {
            // Both channels read before either is written: a host's channels may
            // lie a multiple of 4 kB apart, and a read that follows a write at
            // such a distance stalls.
            const auto vL = FloatLanes::load (left + n);
            const auto vR = twoChannels ? FloatLanes::load (right + n) : vL;
            const auto detailL = detailGainAt<FloatLanes> (detailValuesDbL, settledDetailGainL, n);
            const auto detailR = twoChannels ? detailGainAt<FloatLanes> (detailValuesDbR, settledDetailGainR, n) : detailL;
            const auto yL = vL * FloatLanes::load (gainsL + n) * detailL * outputDrift;

            if (twoChannels)
                (vR * FloatLanes::load (gainsR + n) * detailR * outputDrift).store (right + n);

            yL.store (left + n);
            return Stereo::of (detailL.highHalf().right(), detailR.highHalf().right());
        };

        // The last group apart, so that the loop keeps nothing from step to step.
        for (int n = 0; n < quads - 4; n += 4)
            quadAt (n);

        if (quads > 0)
            lastDetailGains = quadAt (quads - 4);

        for (int n = quads; n < numSamples; ++n)
        {
            const auto detailL = detailGainAt<float> (detailValuesDbL, settledDetailGainL, n);
            left[n] = left[n] * gainsL[n] * detailL * outputDrift;
            auto detailR = detailL;

            if (twoChannels)
            {
                detailR = detailGainAt<float> (detailValuesDbR, settledDetailGainR, n);
                right[n] = right[n] * gainsR[n] * detailR * outputDrift;
            }

            lastDetailGains = Stereo::of (detailL, detailR);
        }

        return lastDetailGains;
    }
};
} // namespace kiro::engine
