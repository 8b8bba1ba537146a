#pragma once

#include <juce_events/juce_events.h>

namespace kiro::test
{
/** Runs the message loop of the test's thread for about the given time, so
    that timers and async updates fire. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kiro::test
