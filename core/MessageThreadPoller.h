#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Tovrin::rt
{
/** Carries work from threads that must not block or allocate (the audio
    thread above all) to the message thread: producers raise a flag, a timer
    runs the stored function once per tick in which the flag was raised. */
class MessageThreadPoller final : private juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToRun);
    ~MessageThreadPoller() override;

    using juce::Timer::startTimer;
    using juce::Timer::stopTimer;
    using juce::Timer::isTimerRunning;

    /** Safe on any thread: one atomic store. */
    void markPending() noexcept { pending.store (true, std::memory_order_release); }

    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    void clearPending() noexcept { pending.store (false, std::memory_order_release); }

    void timerCallback() override;

private:
    std::function<void()> callback;
    std::atomic<bool> pending { false };

    static_assert (std::atomic<bool>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
} // namespace Tovrin::rt
