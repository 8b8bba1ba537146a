#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovRescale
{
/** The scale menu's call-out box shows only the menu: no background, no
    border, no arrow of its own. */
class MenuLook final : public juce::LookAndFeel_V4
{
public:
    MenuLook() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuLook)
};
} // namespace tovRescale
