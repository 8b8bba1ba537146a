#include "engine/DriveStage.h"

#include "engine/BiquadDesign.h"

namespace kiro::engine
{
void DriveStage::prepare (double sampleRate) noexcept
{
    lift = StereoBiquad (makePeakBiquad (sampleRate, 60.0, 0.707, 3.0f));
}
} // namespace kiro::engine
