#pragma once

#include "ui/lookandfeel/TovGlobalLNF.h"

#include <map>

/** Draws the editor's knobs by rotating bitmap artwork, picked per slider by
    its "knob_type" property ("black", "blueBig", "whiteSmall"), and the fader
    thumb of sliders whose type is "slider". Sliders of any other type, and
    types whose image failed to decode, get the framework's drawing. */
class TovMarloLookAndFeel : public TovGlobalLNF
{
public:
    TovMarloLookAndFeel();
    ~TovMarloLookAndFeel() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    /** The image of a knob type; invalid when there is none. */
    juce::Image getImage (const juce::String& knobType) const;

    /** Where a knob image is drawn: centred in the bounds, scaled to fit the
        smaller side and turned to the angle for the position. */
    static juce::AffineTransform getKnobTransform (const juce::Image& knob, juce::Rectangle<float> bounds,
                                                   float sliderPosProportional, float rotaryStartAngle,
                                                   float rotaryEndAngle);

    /** Where the fader thumb is drawn: half the image's size, centred across
        the track and on the position, but never beyond the slider's bounds. */
    static juce::Rectangle<float> getThumbBounds (const juce::Image& thumb, int x, int y, int width, int height,
                                                  float sliderPos);

private:
    std::map<juce::String, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovMarloLookAndFeel)
};
