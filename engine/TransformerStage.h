#pragma once

#include "engine/ConversionCache.h"
#include "engine/DriveStage.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The transformer's pre-stage: a gentle polynomial, slightly asymmetric
    through a small bias (even harmonics) whose offset is taken out again,
    never larger in magnitude than its input. blend is s0 x the amount. */
inline float transformerPreStage (float v, float drift, float driveAmount, float blend) noexcept
{
    constexpr float biasScale = 0.01f;
    constexpr float squareCoefficient = -0.02f;
    constexpr float cubeScale = 0.0075f;

    const auto k = 0.5f + 0.5f * driveAmount;
    const auto c = biasScale * k;
    const auto cube = cubeScale * k;
    const auto p = [=] (float z) { return z + squareCoefficient * z * z + cube * z * z * z; };

    const auto z = v * drift;
    const auto limit = std::abs (z) + 1.0e-6f;
    const auto t = std::clamp (p (z + c) - p (c), -limit, limit);
    return v + blend * (t - v);
}

/** transformerPreStage for both channels, as in the scalar version. */
inline Stereo transformerPreStage (Stereo v, Stereo drift, float driveAmount, float blend) noexcept
{
    constexpr float biasScale = 0.01f;
    constexpr float squareCoefficient = -0.02f;
    constexpr float cubeScale = 0.0075f;

    const auto k = 0.5f + 0.5f * driveAmount;
    const auto c = biasScale * k;
    const auto cube = cubeScale * k;
    const auto p = [=] (float z) { return z + squareCoefficient * z * z + cube * z * z * z; };
    const auto pStereo = [=] (Stereo z) { return z + squareCoefficient * z * z + cube * z * z * z; };

    const auto z = v * drift;
    const auto limit = Stereo::abs (z) + 1.0e-6f;
    const auto t = Stereo::clampOf (pStereo (z + c) - p (c), Stereo::all (0.0f) - limit, limit);
    return v + blend * (t - v);
}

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

    static float postStage (float y, float amount, const TransformerValues& values) noexcept
    {
        // 0.004975124 = 0.005 / 1.005, the curve's value at 0.
        const auto biased = y + 0.005f;
        const auto saturated = biased / (1.0f + std::abs (biased)) - 0.004975124f;
        const auto shaped = y + amount * values.depth * (saturated - y);
        return shaped * values.depthMakeUp * values.amountMakeUp;
    }

    static Stereo postStage (Stereo y, float amount, const TransformerValues& values) noexcept
    {
        const auto biased = y + 0.005f;
        const auto saturated = biased / (1.0f + Stereo::abs (biased)) - 0.004975124f;
        const auto shaped = y + amount * values.depth * (saturated - y);
        return shaped * values.depthMakeUp * values.amountMakeUp;
    }

private:
    ConversionCache depthCache;
    ConversionCache amountCache;
    TransformerValues blockValues { 0.0f, 1.0f, 1.0f };
};
} // namespace kiro::engine
