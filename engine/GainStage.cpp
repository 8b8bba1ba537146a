#include "engine/GainStage.h"

#include "engine/DetailStage.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <type_traits>

namespace kiro::engine
{
namespace
{
    template <typename Sample>
    Sample load (const float* values) noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            return *values;
        else
            return Sample::load (values);
    }

    /** One sample (float) or four (FloatLanes) of one channel from n on. */
    template <typename Sample>
    Sample applyGains (Sample v, const float* gains, const float* detailValuesDb, float settledDetailGain, float outputDrift,
                       int n) noexcept
    {
        const auto detailGain = detailValuesDb != nullptr ? detailGainFromDb (load<Sample> (detailValuesDb + n))
                                                          : broadcast<Sample> (settledDetailGain);
        return v * load<Sample> (gains + n) * detailGain * outputDrift;
    }
} // namespace

void GainStage::process (float* left, float* right, int numSamples) const noexcept
{
    const auto stereo = right != nullptr;
    const auto quads = numSamples & ~3;

    // The wide form's three-operand instructions, rounded as the baseline's.
    runVectorised<WideRounding::asBaseline> ([this, left, right, stereo, quads]
    {
        // Copies, which the stores to the channels cannot reach, stay in
        // registers instead of being read again on every step.
        const auto stage = *this;
        auto* const l = left;
        auto* const r = right;
        const auto twoChannels = stereo;
        const auto count = quads;

        for (int n = 0; n < count; n += 4)
        {
            // Both channels read before either is written: a host's channels may
            // lie a multiple of 4 kB apart, and a read that follows a write at
            // such a distance stalls.
            const auto vL = FloatLanes::load (l + n);
            const auto vR = twoChannels ? FloatLanes::load (r + n) : vL;
            const auto yL = applyGains (vL, stage.gainsL, stage.detailValuesDbL, stage.settledDetailGainL, stage.outputDrift, n);

            if (twoChannels)
                applyGains (vR, stage.gainsR, stage.detailValuesDbR, stage.settledDetailGainR, stage.outputDrift, n).store (r + n);

            yL.store (l + n);
        }
    });

    for (int n = quads; n < numSamples; ++n)
    {
        left[n] = applyGains (left[n], gainsL, detailValuesDbL, settledDetailGainL, outputDrift, n);

        if (stereo)
            right[n] = applyGains (right[n], gainsR, detailValuesDbR, settledDetailGainR, outputDrift, n);
    }
}
} // namespace kiro::engine
