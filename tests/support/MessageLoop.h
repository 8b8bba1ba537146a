#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its dispatch loop (Linux message queue). The plug-in's
// shared code is built without modal loops, so MessageManager has no
// runDispatchLoopUntil here; tests drive the queue through this instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kiro::test
{
/** Runs the message loop of the test's thread for about the given time, so
    that timers and async updates fire. Call it on the message thread. */
inline void pumpMessages (int milliseconds)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto endTime = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < endTime);
}

/** Runs the message loop until done() holds or the time is up, so that a
    busy machine only makes a test slower, never wrong. Returns done(). */
template <typename Predicate>
bool pumpMessagesUntil (Predicate done, int timeoutMilliseconds = 3000)
{
    for (int waited = 0; waited < timeoutMilliseconds && ! done(); waited += 10)
        pumpMessages (10);
    return done();
}
} // namespace kiro::test
