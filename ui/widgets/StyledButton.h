#pragma once

#include "ui/widgets/UserClickOrigin.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled toggle button whose colours cross-fade (250 ms, smoothstep)
    between a light look and a dark look. The light look shows while the
    toggle state equals the `invertToggleVisual` property (bool, default
    false), the dark one otherwise; a pressed button turns teal. The first
    paint shows the colours at once.

    Click notifications from code (a parameter attachment) can be told from
    the user's with isUserClick(). */
class StyledButton : public juce::Button,
                     public UserClickOrigin,
                     private juce::Timer
{
public:
    explicit StyledButton (const juce::String& buttonText);
    ~StyledButton() override;

    struct Colours
    {
        juce::Colour background;
        juce::Colour text;
    };

    /** The colours the button fades to for its present state. */
    Colours computeTargetColours (bool highlighted, bool down) const;

    Colours getCurrentColours() const noexcept { return { currentBackground, currentText }; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** One 16 ms animation step; public so that tests can drive it. */
    void timerCallback() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void handleCommandMessage (int commandId) override;

private:
    void advanceColours();

    juce::Colour currentBackground, startBackground, targetBackground;
    juce::Colour currentText, startText, targetText;
    double animationStartMs = 0.0;
    bool initialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyledButton)
};
