/*
 * Draws sliders from embedded images chosen by each slider's "knob_type" property. Rotary knobs
 * are an image scaled to fit and rotated to the value. The "slider" type is a thumb image on a
 * vertical track, used also when a rotary slider carries that type. Any type without an image
 * falls back to the inherited drawing.
 */
#include "ui/lookandfeel/TovMarloLookAndFeel.h"

#include "BinaryData.h"

namespace
{
const juce::Identifier knobTypeProperty ("knob_type");
const juce::String sliderKnobType ("slider");

// An absent property converts to an empty string, which matches no image key.
juce::String knobTypeOf (const juce::Slider& slider)
{
    return slider.getProperties()[knobTypeProperty].toString();
}
} // namespace

TovMarloLookAndFeel::TovMarloLookAndFeel()
{
    // Through the image cache: each image is decoded once per process and shared by every editor.
    images["black"] = juce::ImageCache::getFromMemory (BinaryData::VELTA_KNOB_BLACK_png, BinaryData::VELTA_KNOB_BLACK_pngSize);
    images["blueBig"] = juce::ImageCache::getFromMemory (BinaryData::KIRO_KNOB_BLUE_png, BinaryData::KIRO_KNOB_BLUE_pngSize);
    images["whiteSmall"] = juce::ImageCache::getFromMemory (BinaryData::KIRO_KNOB_WHITR_png, BinaryData::KIRO_KNOB_WHITR_pngSize);
    // Keyed by the same constant that both drawing paths look up, so the two agree on it.
    images[sliderKnobType] = juce::ImageCache::getFromMemory (BinaryData::KIRO_SLIDER_png, BinaryData::KIRO_SLIDER_pngSize);
}

TovMarloLookAndFeel::~TovMarloLookAndFeel() = default;

// An unknown type returns an invalid Image, which callers test with isValid.
juce::Image TovMarloLookAndFeel::getImage (const juce::String& knobType) const
{
    const auto found = images.find (knobType);
    return found != images.end() ? found->second : juce::Image();
}

juce::AffineTransform TovMarloLookAndFeel::getKnobTransform (const juce::Image& knob, juce::Rectangle<float> bounds,
                                                             float sliderPosProportional, float rotaryStartAngle,
                                                             float rotaryEndAngle)
{
    const auto imageWidth = (float) knob.getWidth();
    const auto imageHeight = (float) knob.getHeight();
    const auto scale = juce::jmin (bounds.getHeight() / imageHeight, bounds.getWidth() / imageWidth);
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    return juce::AffineTransform::translation (-imageWidth * 0.5f, -imageHeight * 0.5f)
        .scaled (scale)
        .rotated (angle)
        .translated (bounds.getCentreX(), bounds.getCentreY());
}

// Drawn at half the image's pixel size, centred across the track and centred vertically on
// sliderPos, then clamped to the track. Example: y 0, height 200, a 40 x 60 image gives a 20 x 30
// thumb; sliderPos 195 gives min (180, 170) = 170, and sliderPos 10 gives max (0, -5) = 0.
juce::Rectangle<float> TovMarloLookAndFeel::getThumbBounds (const juce::Image& thumb, int x, int y, int width, int height,
                                                            float sliderPos)
{
    const auto thumbWidth = (float) thumb.getWidth() * 0.5f;
    const auto thumbHeight = (float) thumb.getHeight() * 0.5f;
    const auto left = (float) x + ((float) width - thumbWidth) * 0.5f;
    // jmax last: on a slider lower than the thumb, the thumb keeps to the top.
    const auto top = juce::jmax ((float) y, juce::jmin (sliderPos - thumbHeight * 0.5f, (float) (y + height) - thumbHeight));

    return { left, top, thumbWidth, thumbHeight };
}

void TovMarloLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only sliders tagged with the slider type use the thumb image; every other linear slider
    // draws as inherited.
    if (knobTypeOf (slider) != sliderKnobType)
    {
        TovGlobalLNF::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto thumb = getImage (sliderKnobType);

    // With the type set but no usable image, or an empty clip, nothing is drawn at all, not even
    // the fallback.
    if (! thumb.isValid() || g.isClipEmpty())
        return;

    g.drawImage (thumb, getThumbBounds (thumb, x, y, width, height, sliderPos));
}

void TovMarloLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                            juce::Slider& slider)
{
    const auto knobType = knobTypeOf (slider);
    const auto knob = getImage (knobType);

    if (! knob.isValid())
    {
        TovGlobalLNF::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // Maps the proportion to a pixel position on a vertical track; with y 10, height 100 and
    // proportion 0.25, bottom is 110 and sliderPos 85, and the track runs from bottom (minimum) to
    // top (maximum).
    if (knobType == sliderKnobType)
    {
        // The linear drawing works in pixels: the proportion runs up the
        // vertical track, 0 at the bottom as on a vertical slider.
        const auto bottom = (float) (y + height);
        const auto sliderPos = bottom - sliderPosProportional * (float) height;
        drawLinearSlider (g, x, y, width, height, sliderPos, bottom, (float) y, juce::Slider::LinearVertical, slider);
        return;
    }

    if (g.isClipEmpty())
        return;

    // Saving state confines the resampling quality change to this knob, so the caller's later
    // drawing is unaffected.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (knob, getKnobTransform (knob, juce::Rectangle<int> (x, y, width, height).toFloat(),
                                                    sliderPosProportional, rotaryStartAngle, rotaryEndAngle));
}
