#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovRescale
{
/** One step of the scale menu ("150%"): a hover fill that fades in and out
    over 250 ms, and an accent bar on the current step. */
class Row final : public juce::Button,
                  public juce::Timer
{
public:
    Row (int percent, const juce::Font& font);
    ~Row() override;

    int getPercent() const noexcept { return percent; }

    void setCurrent (bool shouldBeCurrent);
    bool isCurrent() const noexcept { return current; }

    void setRoundedCorners (bool top, bool bottom);

    float getHoverValue() const noexcept { return hoverValue; }

    /** Run on a click. It may delete this row: it runs from a copy. */
    std::function<void()> onActivate;

    using juce::Button::clicked;
    void clicked() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

protected:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    void animateHoverTo (float target);

    const int percent;
    bool current = false;
    bool roundTop = false;
    bool roundBottom = false;
    juce::Font font;
    float hoverValue = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};
} // namespace tovRescale
