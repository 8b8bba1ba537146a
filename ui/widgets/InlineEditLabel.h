#pragma once

#include "ui/widgets/InteractiveSlider.h"

/** The text field that a double-click opens over a knob: transparent, centred,
    in the slider's value colour and font. Created only by InteractiveSlider. */
class InteractiveSlider::InlineEditLabel final : public juce::Label
{
public:
    InlineEditLabel (juce::Colour textColour, const juce::Font& font);
    ~InlineEditLabel() override;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    juce::Colour colour;
    juce::Font editFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineEditLabel)
};
