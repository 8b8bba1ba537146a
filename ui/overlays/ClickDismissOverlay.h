#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An invisible layer that catches a click anywhere on it and reports it,
    e.g. to close a panel when the user clicks elsewhere. The click goes no
    further. */
class ClickDismissOverlay final : public juce::Component
{
public:
    ClickDismissOverlay();
    ~ClickDismissOverlay() override;

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    std::function<void (const juce::MouseEvent&)> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickDismissOverlay)
};
