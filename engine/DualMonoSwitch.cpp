/*
 * Prepares the switch's 10 ms ramp and snaps both the ramp and the state to the parameter, so no
 * switch is pending.
 */
#include "engine/DualMonoSwitch.h"

#include "engine/EngineConstants.h"

namespace kiro::engine
{
void DualMonoSwitch::prepare (double sampleRate, bool dualMono) noexcept
{
    ramp.prepare (sampleRate, dualMonoSwitchSeconds);
    snapTo (dualMono);
}

void DualMonoSwitch::snapTo (bool dualMono) noexcept
{
    ramp.snapTo (dualMono ? 1.0f : 0.0f);
    activeDualMono = dualMono;
    pending = false;
    pendingDualMono = dualMono;
}
} // namespace kiro::engine
