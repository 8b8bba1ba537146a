#pragma once

namespace tovAaxAutomation
{
/** 0 unless Ctrl and a Windows key are held without Shift and without the
    right or middle mouse button; then 2 with Alt, else 1. Reads the live key
    state of keyStateSource(). */
int isAutomationGestureHeld() noexcept;
} // namespace tovAaxAutomation
