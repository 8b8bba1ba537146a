#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws nothing but a scaled thumb image on linear sliders, no track. The
    thumb is centred on the position and may overhang the slider's bounds by
    half its height at either end. */
class VerticalSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VerticalSliderLookAndFeel (juce::Image thumbImage, float thumbScale);
    ~VerticalSliderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;

    juce::Rectangle<float> getThumbBounds (int x, int width, float sliderPos) const;

private:
    juce::Image thumb;
    float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderLookAndFeel)
};
