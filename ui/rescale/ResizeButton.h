#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovRescale
{
/** The small "Interface size" button in the content's bottom-right corner:
    two corner brackets whose brightness follows a 250 ms hover fade. Only a
    press that started on the button can click it. */
class ResizeButton final : public juce::Button,
                           public juce::Timer
{
public:
    ResizeButton();
    ~ResizeButton() override;

    /** Set by the surface while its menu is open: keeps the button lit. */
    void setMenuOpen (bool isOpen);
    bool isMenuOpen() const noexcept { return menuOpen; }

    float getHoverValue() const noexcept { return hoverValue; }

    /** Run on a click. It may delete this button: it runs from a copy. */
    std::function<void()> onActivate;

    using juce::Button::clicked;
    void clicked() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

protected:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    void updateHoverTarget();

    juce::Path icon;
    bool pressedHere = false;
    bool menuOpen = false;
    float hoverFrom = 0.0f;
    float hoverValue = 0.0f;
    float hoverTarget = 0.0f;
    double hoverStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
};
} // namespace tovRescale
