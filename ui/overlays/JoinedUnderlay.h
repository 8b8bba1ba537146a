#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tovRescale
{
/** Paints a thin bridge behind the seam of two buttons that touch side by
    side, so that they read as one group. Place it at the origin of the
    buttons' parent with the parent's size, behind the buttons: the controls'
    bounds are taken in their parent's coordinates. Pairs that do not touch
    exactly (same y and height, one's right edge on the other's x) draw
    nothing. */
class JoinedUnderlay final : public juce::Component
{
public:
    JoinedUnderlay() = default;
    ~JoinedUnderlay() override;

    void paint (juce::Graphics& g) override;

    struct Pair
    {
        juce::Component::SafePointer<juce::Component> left;
        juce::Component::SafePointer<juce::Component> right;
    };

    std::array<Pair, 3> pairs;
    juce::Colour colour { juce::Colours::transparentBlack };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinedUnderlay)
};
} // namespace tovRescale
