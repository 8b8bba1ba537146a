#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovRescale
{
class Surface;

/** The call-out box of the scale menu. Escape and a click outside close the
    menu through its surface (with a fade) instead of dismissing the box. */
class MenuBox final : public juce::CallOutBox
{
public:
    MenuBox (Surface& surface, juce::Component& menu, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

private:
    Surface& surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBox)
};
} // namespace tovRescale
