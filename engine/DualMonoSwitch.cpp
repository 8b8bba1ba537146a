#include "engine/DualMonoSwitch.h"

namespace kiro::engine
{
void DualMonoSwitch::prepare (double sampleRate, bool dualMono) noexcept
{
    ramp.prepare (sampleRate, 0.010);
    reset (dualMono);
}

void DualMonoSwitch::reset (bool dualMono) noexcept
{
    ramp.snapTo (dualMono ? 1.0f : 0.0f);
    activeDualMono = dualMono;
    pending = false;
    pendingDualMono = dualMono;
}
} // namespace kiro::engine
