#pragma once

#include <limits>

namespace kiro::engine
{
/** Remembers the last input and result of a block-rate conversion, so that a
    setting that does not move costs no transcendental call per block. The
    comparison is exact; a NaN input never matches and always recomputes. */
class ConversionCache
{
public:
    template <typename Conversion>
    float get (float input, Conversion&& convert) noexcept
    {
        if (! (input == lastInput))
        {
            lastInput = input;
            lastResult = convert (input);
        }

        return lastResult;
    }

    void invalidate() noexcept { lastInput = std::numeric_limits<float>::quiet_NaN(); }

private:
    float lastInput = std::numeric_limits<float>::quiet_NaN();
    float lastResult = 0.0f;
};
} // namespace kiro::engine
