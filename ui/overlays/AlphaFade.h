#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fades a component in: made visible at alpha 0, then brought to alpha 1
    over 250 ms with the toolkit's smoothstep, on the toolkit's clock. The
    framework's own fade-in leaves alone a component already visible at
    alpha 1, which a panel kept visible between openings is. The component
    must outlive the fade. Message thread only. */
class AlphaFade final : private juce::Timer
{
public:
    explicit AlphaFade (juce::Component& componentToFade);
    ~AlphaFade() override;

    void fadeIn();

    /** Leaves the alpha where it is. */
    void stop();

    bool isFading() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    juce::Component& component;
    double startMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlphaFade)
};
