#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The pill that shows and sets the side-chain high-pass frequency: "SC HPF: OFF"
    or "SC HPF: 80hz". Dragging right or up raises it (0.4 Hz a pixel, 0.2 with
    Shift), each wheel notch moves it by 1 Hz, a double-click turns it off.
    It knows no parameter: the owner's callbacks read and write the frequency
    in Hz (0 is off, else 10..250) and bracket each user change in a gesture.
    Once the callbacks are set it polls the frequency every 16 ms, so changes
    made elsewhere fade in like the user's own. */
class ScHpfControl : public juce::Component,
                     private juce::Timer
{
public:
    ScHpfControl();
    ~ScHpfControl() override;

    void setCallbacks (std::function<float()> getFrequencyHz,
                       std::function<void (float)> setFrequencyHz,
                       std::function<void()> beginGesture,
                       std::function<void()> endGesture);

    /** Normalises hz (see normaliseFrequency), writes it, and shows it. */
    void setFrequency (float hz);

    /** Below 10 Hz the filter is off (0); otherwise the nearest whole Hz in 10..250. */
    static float normaliseFrequency (float hz) noexcept;
    static juce::String formatText (float hz);

    float getFrequency() const;
    juce::Colour getCurrentColour() const noexcept { return currentColour; }
    const juce::String& getCurrentText() const noexcept { return currentText; }
    float getTextProgress() const noexcept { return textProgress; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** One 16 ms step; public so that tests can drive it. */
    void timerCallback() override;

private:
    void endDragGesture();
    juce::Colour targetColour() const;
    void refreshState();
    void advanceAnimations();

    std::function<float()> getFrequencyCallback;
    std::function<void (float)> setFrequencyCallback;
    std::function<void()> beginGestureCallback;
    std::function<void()> endGestureCallback;
    bool dragging = false;
    bool hovered = false;
    float dragStartFrequency = 0.0f;
    float dragBaseFrequency = 10.0f;
    juce::Colour currentColour, startColour, targetColourValue;
    juce::String previousText;
    juce::String currentText { "SC HPF: OFF" };
    double colourBlendStartMs = 0.0;
    double textFadeStartMs = 0.0;
    float textProgress = 1.0f;
    bool colourBlending = false;
    bool textFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScHpfControl)
};
