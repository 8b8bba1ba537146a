#include "engine/DriveStage.h"

#include "engine/BiquadDesign.h"

namespace kiro::engine
{
void DriveStage::prepare (double sampleRate) noexcept
{
    const auto coefficients = makePeakBiquad (sampleRate, 60.0, 0.707, 3.0f);

    for (auto& filter : lift)
    {
        filter.setCoefficients (coefficients);
        filter.reset();
    }
}

void DriveStage::clear() noexcept
{
    for (auto& filter : lift)
        filter.reset();
}
} // namespace kiro::engine
