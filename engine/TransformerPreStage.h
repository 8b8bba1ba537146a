#pragma once

#include "engine/BlockRamp.h"
#include "engine/ControlRuns.h"
#include "engine/EngineConstants.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** The transformer's pre-stage curve for one drive amount: a gentle
    polynomial, slightly asymmetric through a small bias (even harmonics)
    whose offset is taken out again, never larger in magnitude than its
    input. blend is s0 x the transformer amount. For one sample (float) or a
    stereo frame (Stereo). */
template <typename Sample>
class TransformerPreCurve
{
public:
    TransformerPreCurve (Sample driftToUse, float driveAmount, float blendToUse) noexcept
        : drift (driftToUse), blend (broadcast<Sample> (blendToUse))
    {
        const auto k = 0.5f + 0.5f * driveAmount;
        const auto c = 0.01f * k;
        const auto cubeScale = 0.0075f * k;
        bias = broadcast<Sample> (c);
        cube = broadcast<Sample> (cubeScale);
        biasOffset = broadcast<Sample> (polynomial (c, squareCoefficient, cubeScale));
    }

    Sample process (Sample v) const noexcept
    {
        const auto z = v * drift;
        const auto limit = absOf (z) + 1.0e-6f;
        const auto t = clampOf (polynomial (z + bias, square, cube) - biasOffset, 0.0f - limit, limit);
        return v + blend * (t - v);
    }

private:
    static constexpr float squareCoefficient = -0.02f;

    /** z + a z^2 + b z^3. */
    template <typename T, typename C>
    static T polynomial (T z, C a, C b) noexcept
    {
        return z + a * z * z + b * z * z * z;
    }

    Sample drift, blend;
    Sample bias {}, cube {}, biasOffset {};
    Sample square = broadcast<Sample> (squareCoefficient);
};

/** The transformer's pre-stage ahead of the drive, on the audio path. It
    has no memory: both channels in one loop, four samples at a time. */
struct TransformerPreStage
{
    /** A block in place; right is null for a mono block. Samples whose
        transformer amount is at or below the activity floor pass unchanged;
        the curve follows the drive amount. blendScale is s0, the type's. */
    static void process (float* left, float* right, int numSamples, const BlockRamp& amount, const BlockRamp& driveAmount,
                         float driftL, float driftR, float blendScale) noexcept
    {
        forEachRun (numSamples, [=] (int begin, int end, float transformer, float drive)
        {
            if (transformer > amountActivityFloor)
            {
                const auto blend = blendScale * transformer;
                const TransformerPreCurve<FloatLanes> curveL (FloatLanes::all (driftL), drive, blend);
                const TransformerPreCurve<FloatLanes> curveR (FloatLanes::all (driftR), drive, blend);
                mapInFours (left, right, begin, end, [curveL] (FloatLanes v) { return curveL.process (v); },
                            [curveR] (FloatLanes v) { return curveR.process (v); });
            }
        }, amount, driveAmount);
    }
};
} // namespace kiro::engine
