#pragma once

#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiro::engine
{
/** The post-stage's values: depth delta and the two make-up gains. */
struct TransformerValues
{
    float depth;
    float depthMakeUp;  // m1
    float amountMakeUp; // m2
};

inline float transformerDepth (float driveAmount, float depthScale) noexcept
{
    return (0.15f + 0.45f * driveAmount) * depthScale;
}

inline float transformerDepthMakeUpDb (float depth) noexcept { return -0.3f * depth; }
inline float transformerAmountMakeUpDb (float amount) noexcept { return 0.7f * amount; }

/** The transformer's post-stage: a biased soft saturation, offset-free,
    blended in by amount x depth, then the make-up gains. */
class TransformerStage
{
public:
    /** Once per block from the drive and transformer smoothers' current values. */
    void updateBlock (float driveAmount, float amount, float depthScale) noexcept
    {
        // Inputs equal to the last block's give its values again.
        if (driveAmount == lastDriveAmount && amount == lastAmount && depthScale == lastDepthScale)
            return;

        lastDriveAmount = driveAmount;
        lastAmount = amount;
        lastDepthScale = depthScale;
        const auto depth = transformerDepth (driveAmount, depthScale);
        const auto depthGain = depthCache.get (transformerDepthMakeUpDb (depth), decibelsToGain);
        blockValues = { depth, 1.0f + amount * (depthGain - 1.0f),
                        amountCache.get (transformerAmountMakeUpDb (amount), decibelsToGain) };
    }

    const TransformerValues& getBlockValues() const noexcept { return blockValues; }

    /** Per-sample values while the drive or the transformer ramps. */
    static TransformerValues valuesFor (float driveAmount, float amount, float depthScale) noexcept
    {
        const auto depth = transformerDepth (driveAmount, depthScale);
        return { depth, 1.0f + amount * (decibelsToGain (transformerDepthMakeUpDb (depth)) - 1.0f),
                 decibelsToGain (transformerAmountMakeUpDb (amount)) };
    }

    /** One sample (float) or a stereo frame (Stereo). */
    template <typename Sample>
    static Sample postStage (Sample y, float amount, const TransformerValues& values) noexcept
    {
        // 0.004975124 = 0.005 / 1.005, the curve's value at 0.
        const auto biased = y + 0.005f;
        const auto saturated = biased / (1.0f + absOf (biased)) - 0.004975124f;
        const auto shaped = y + amount * values.depth * (saturated - y);
        return shaped * values.depthMakeUp * values.amountMakeUp;
    }

    /** One channel's block with the same amount and values throughout,
        four samples at a time. */
    static void postStage (float* samples, int numSamples, float amount, const TransformerValues& values) noexcept
    {
        const auto held = values; // a copy the stores cannot reach stays in registers
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
            postStage (FloatLanes::load (samples + n), amount, held).store (samples + n);

        for (; n < numSamples; ++n)
            samples[n] = postStage (samples[n], amount, held);
    }

private:
    ConversionCache depthCache;
    ConversionCache amountCache;
    TransformerValues blockValues { 0.0f, 1.0f, 1.0f };
    float lastDriveAmount = std::numeric_limits<float>::quiet_NaN(); // matches nothing at first
    float lastAmount = 0.0f, lastDepthScale = 0.0f;
};
} // namespace kiro::engine
