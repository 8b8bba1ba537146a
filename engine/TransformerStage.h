#pragma once

#include "engine/BlockRamp.h"
#include "engine/ControlRuns.h"
#include "engine/ConversionCache.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** The post-stage's values: depth delta and the two make-up gains. */
struct TransformerValues
{
    float depth;
    float depthMakeUp;  // m1
    float amountMakeUp; // m2
};

/** The transformer's post-stage, after the gain: a biased soft saturation,
    offset-free, blended in by amount x depth, then the make-up gains. It has
    no memory: both channels in one loop, four samples at a time. */
class TransformerStage
{
public:
    /** A block in place; right is null for a mono block. Samples whose
        transformer amount is at or below the activity floor pass unchanged;
        the depth follows the drive amount. depthScale is the type's. */
    void process (float* left, float* right, int numSamples, const BlockRamp& amount, const BlockRamp& driveAmount,
                  float depthScale) noexcept
    {
        forEachRun (numSamples, [&] (int begin, int end, float transformer, float drive)
        {
            if (transformer > amountActivityFloor)
            {
                const auto stage = [transformer, values = valuesFor (drive, transformer, depthScale)] (FloatLanes v)
                { return postStage (v, transformer, values); };
                mapInFours (left, right, begin, end, stage);
            }
        }, amount, driveAmount);
    }

    /** The values of one drive and transformer amount; the make-ups'
        conversions are kept while their inputs hold. */
    TransformerValues valuesFor (float driveAmount, float amount, float depthScale) noexcept
    {
        const auto depth = (0.15f + 0.45f * driveAmount) * depthScale;
        const auto depthGain = depthCache.get (-0.3f * depth, decibelsToGain);
        return { depth, 1.0f + amount * (depthGain - 1.0f), amountCache.get (0.7f * amount, decibelsToGain) };
    }

    /** One sample (float) or four (FloatLanes). */
    template <typename Sample>
    static Sample postStage (Sample y, float amount, const TransformerValues& values) noexcept
    {
        // 0.004975124 = 0.005 / 1.005, the curve's value at 0.
        const auto biased = y + 0.005f;
        const auto saturated = biased / (1.0f + absOf (biased)) - 0.004975124f;
        const auto shaped = y + amount * values.depth * (saturated - y);
        return shaped * values.depthMakeUp * values.amountMakeUp;
    }

private:
    ConversionCache depthCache;
    ConversionCache amountCache;
};
} // namespace kiro::engine
