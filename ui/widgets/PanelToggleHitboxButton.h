#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An invisible hit area (over the logo) that opens and closes the menu
    panel. It only keeps an animated hover amount; TovDialog::TovrinHitboxLNF
    draws it as a faint glow. */
class PanelToggleHitboxButton : public juce::TextButton,
                                private juce::Timer
{
public:
    explicit PanelToggleHitboxButton (const juce::String& name = {});
    ~PanelToggleHitboxButton() override;

    /** Fades the hover amount (smoothstep, 250 ms) from where it is to target (0..1). */
    void animateHoverTo (float target);
    float getHoverValue() const noexcept { return hoverValue; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** One 16 ms animation step; public so that tests can drive it. */
    void timerCallback() override;

private:
    float hoverValue = 0.0f;
    float hoverStart = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartTimeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelToggleHitboxButton)
};
