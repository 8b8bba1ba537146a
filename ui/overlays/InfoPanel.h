#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A passive soft panel that holds controls and swallows every click on it,
    so nothing below reacts through it. */
class InfoPanel final : public juce::Component
{
public:
    InfoPanel() = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
