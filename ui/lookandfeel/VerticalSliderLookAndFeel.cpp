/*
 * Draws only a scaled thumb image on linear sliders. The bounds come from the image size times the
 * scale given at construction, centred across the slider's width and on sliderPos; the track is
 * ignored.
 */
#include "ui/lookandfeel/VerticalSliderLookAndFeel.h"

VerticalSliderLookAndFeel::VerticalSliderLookAndFeel (juce::Image thumbImage, float thumbScale)
    : thumb (std::move (thumbImage)), scale (thumbScale)
{
}

VerticalSliderLookAndFeel::~VerticalSliderLookAndFeel() = default;

juce::Rectangle<float> VerticalSliderLookAndFeel::getThumbBounds (int x, int width, float sliderPos) const
{
    const auto thumbWidth = (float) thumb.getWidth() * scale;
    const auto thumbHeight = (float) thumb.getHeight() * scale;
    // Thumb 20×10 at scale 2 is 40×20; with x 0, width 60 and position 100 it lands at (10, 90).
    return { (float) x + ((float) width - thumbWidth) * 0.5f, sliderPos - thumbHeight * 0.5f, thumbWidth, thumbHeight };
}

void VerticalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int, int width, int,
                                                  float sliderPos, float, float,
                                                  juce::Slider::SliderStyle, juce::Slider&)
{
    // Skips drawing when the image failed to load, or when nothing of the slider is visible.
    if (! thumb.isValid() || g.isClipEmpty())
        return;

    g.drawImage (thumb, getThumbBounds (x, width, sliderPos));
}
