/*
 * Reads live key state to decide whether the automation gesture is held; Shift or a right or
 * middle button cancels it.
 */
#include "ui/aaxautomation/AutomationGesture.h"

#include "ui/aaxautomation/KeyStateSource.h"

namespace tovAaxAutomation
{
int isAutomationGestureHeld() noexcept
{
    const auto& keys = keyStateSource();

    if (! keys.isDown (LiveKey::control)
        || ! (keys.isDown (LiveKey::leftWindows) || keys.isDown (LiveKey::rightWindows))
        || keys.isDown (LiveKey::shift)
        || keys.isDown (LiveKey::rightMouse)
        || keys.isDown (LiveKey::middleMouse))
        return 0;

    // Alt alone separates 2 from 1.
    return keys.isDown (LiveKey::alt) ? 2 : 1;
}
} // namespace tovAaxAutomation
