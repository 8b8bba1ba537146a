#include "core/MessageThreadPoller.h"

namespace Tovrin::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToRun)
    : callback (std::move (callbackToRun))
{
    jassert (callback != nullptr);
}

MessageThreadPoller::~MessageThreadPoller()
{
    stopTimer();
    pending.store (false);
}

void MessageThreadPoller::timerCallback()
{
    // A raise that lands while the callback runs stays set for the next tick.
    if (! pending.exchange (false, std::memory_order_acq_rel))
        return;

    callback();
}
} // namespace Tovrin::rt
