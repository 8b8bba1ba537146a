#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A coloured, rounded shape laid over other controls that fades in, fades
    out or flashes on a 16 ms timer, never taking clicks. Its visible strength
    is the component alpha times the fill colour's own alpha. Animations count
    whole ticks of 1/60 s, whatever the real interval, so a fade takes the
    same number of frames on every host. */
class EphemeralOverlay final : public juce::Component,
                               public juce::Timer
{
public:
    enum Mode
    {
        flashMode = 0,
        fadeInMode = 1,
        fadeOutMode = 2
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    void setFillColour (juce::Colour colour);
    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft);

    /** Rises to targetAlpha over 250 ms from the present alpha and stays. */
    void fadeIn (float targetAlpha);

    /** Falls to nothing over 250 ms from the present alpha, then hides. */
    void fadeOut();

    /** Rises from 0 to peakAlpha, falls back to 0, and again until `repeats`
        flashes have run; then hides. A count of 0 or less flashes once. */
    void flash (float peakAlpha, int riseMs, int fallMs, int repeats);

    int getMode() const noexcept { return mode; }
    float getTargetAlpha() const noexcept { return targetAlpha; }
    bool isFalling() const noexcept { return falling; }
    int getRepeatsLeft() const noexcept { return repeats; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

private:
    void start();

    int mode = flashMode;
    int riseMs = 50;
    int fallMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    int elapsedTicks = 0;
    bool falling = false;
    int repeats = 0;
    std::array<float, 4> cornerRadii { 8.0f, 8.0f, 8.0f, 8.0f };   // top-left, top-right, bottom-right, bottom-left
    juce::Colour fillColour = juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x33));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
