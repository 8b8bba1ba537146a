#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the framework's text rendering pick the embedded typefaces by family
    name; every font that names no embedded family is drawn in Montserrat
    Medium while all embedded typefaces exist. Every look-and-feel of ours that
    draws text derives from it. */
class TovGlobalLNF : public juce::LookAndFeel_V4
{
public:
    TovGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovGlobalLNF)
};
