#pragma once

#include "engine/BlockRamp.h"

#include <cstring>

namespace kiro::engine
{
/** Splits a block into runs of samples over which a stage's controls hold
    still and calls body (begin, end, values...) for each: the whole block
    when none ramps, a run per sample while one does. A stage makes its
    constants once per run and keeps them for the run's samples. Values hold
    still while their bits do. */
template <typename Body, typename... Controls>
inline void forEachRun (int numSamples, Body&& body, const Controls&... controls) noexcept
{
    if (((controls.ramp == nullptr) && ...))
    {
        body (0, numSamples, controls.value...);
        return;
    }

    const auto same = [] (const BlockRamp& control, int a, int b)
    { return control.ramp == nullptr || std::memcmp (control.ramp + a, control.ramp + b, sizeof (float)) == 0; };

    for (int begin = 0; begin < numSamples;)
    {
        auto end = begin + 1;

        while (end < numSamples && (same (controls, begin, end) && ...))
            ++end;

        body (begin, end, controls[begin]...);
        begin = end;
    }
}
} // namespace kiro::engine
