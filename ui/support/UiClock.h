#pragma once

#include <juce_core/juce_core.h>

namespace TovUI
{
/** Every time read of the toolkit goes through here, so that tests can step
    animations tick by tick (set a ManualUiClock, then call timerCallback()). */
class UiClock
{
public:
    virtual ~UiClock() = default;

    /** The framework's millisecond counter: wraps after 49.7 days. */
    virtual juce::uint32 millisecondCounter() const noexcept = 0;

    /** Monotonic milliseconds with sub-millisecond resolution. */
    virtual double highResolutionMs() const noexcept = 0;
};

/** The clock in force: the system's, unless a test installed another. */
const UiClock& uiClock() noexcept;

inline juce::uint32 nowMs() noexcept            { return uiClock().millisecondCounter(); }
inline double nowHighResolutionMs() noexcept    { return uiClock().highResolutionMs(); }

/** Elapsed time between two millisecond-counter readings. Unsigned
    subtraction, so a reading taken across the counter's wrap still gives the
    right (small) difference. */
constexpr juce::uint32 elapsedMs (juce::uint32 now, juce::uint32 then) noexcept { return now - then; }

/** A clock that only moves when told to. */
class ManualUiClock final : public UiClock
{
public:
    explicit ManualUiClock (juce::uint32 startMs = 1000) noexcept : ms (startMs), hiResMs (startMs) {}

    juce::uint32 millisecondCounter() const noexcept override   { return ms; }
    double highResolutionMs() const noexcept override           { return hiResMs; }

    void advance (juce::uint32 deltaMs) noexcept
    {
        ms += deltaMs;
        hiResMs += static_cast<double> (deltaMs);
    }

private:
    juce::uint32 ms;
    double hiResMs;
};

/** Installs a clock for its lifetime (message thread, tests). */
class ScopedUiClock final
{
public:
    explicit ScopedUiClock (const UiClock& clock) noexcept;
    ~ScopedUiClock();

private:
    const UiClock* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedUiClock)
};
} // namespace TovUI
