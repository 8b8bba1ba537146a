#pragma once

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
} // namespace kiro::engine
