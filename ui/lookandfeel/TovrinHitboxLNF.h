#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TovDialog
{
/** Draws invisible hit-box buttons: no text, and a faint dark rounded glow
    that follows a PanelToggleHitboxButton's hover amount (any other button
    glows fully while hovered or pressed). */
class TovrinHitboxLNF : public juce::LookAndFeel_V4
{
public:
    TovrinHitboxLNF() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovrinHitboxLNF)
};
} // namespace TovDialog
