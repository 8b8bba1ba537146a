#include "ui/support/UiClock.h"

#include <atomic>

namespace TovUI
{
namespace
{
class SystemUiClock final : public UiClock
{
public:
    juce::uint32 millisecondCounter() const noexcept override
    {
        return juce::Time::getMillisecondCounter();
    }

    double highResolutionMs() const noexcept override
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
};

const SystemUiClock systemClock;

// Process-wide so that every component of every editor reads the same clock;
// only tests ever replace it.
std::atomic<const UiClock*> currentClock { &systemClock };
} // namespace

const UiClock& uiClock() noexcept
{
    return *currentClock.load (std::memory_order_acquire);
}

ScopedUiClock::ScopedUiClock (const UiClock& clock) noexcept
    : previous (currentClock.exchange (&clock, std::memory_order_acq_rel))
{
}

ScopedUiClock::~ScopedUiClock()
{
    currentClock.store (previous, std::memory_order_release);
}
} // namespace TovUI
