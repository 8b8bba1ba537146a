/*
 * Renders each knob type and the fader at the values 0, 0.5 and 1 over the editor's background
 * art, and writes each picture as a named snapshot. paintOnBackground crops the background around
 * the control's editor bounds plus a margin and scales everything by snapshotScale. It then moves
 * the origin so the slider, which paints in its own coordinates, lands where it sits on the
 * editor. Each test builds a fresh slider for each value and attaches the look-and-feel only
 * around the paint.
 */
#include "support/Snapshots.h"
#include "ui/lookandfeel/TovMarloLookAndFeel.h"
#include "ui/lookandfeel/VerticalSliderLookAndFeel.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
// Every drawing coordinate is multiplied by this, so each snapshot has twice the crop's size in
// pixels.
constexpr float snapshotScale = 2.0f;   // the artwork is made for 200 %

// The control painted where the editor puts it, over the background art,
// cropped around it with a margin; at 200 %.
juce::Image paintOnBackground (juce::Slider& slider, juce::Rectangle<int> editorBounds, int margin)
{
    // For the big blue knob, bounds {48, 128, 112, 112} with a margin of 24 give the crop {24,
    // 104, 160, 160}, so the image below is 320 by 320 pixels.
    const auto crop = editorBounds.expanded (margin);
    const auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) crop.getWidth() * snapshotScale),
                       juce::roundToInt ((float) crop.getHeight() * snapshotScale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (snapshotScale));
    // The background is stretched to 832 by 480 units, the space editorBounds is given in. It is
    // shifted by minus the crop's corner, so that corner falls on the image's origin.
    g.drawImage (art, { (float) -crop.getX(), (float) -crop.getY(), 832.0f, 480.0f });

    slider.setBounds (editorBounds);
    // The shift equals the margin, e.g. (24, 24) for the knobs, because the slider paints from its
    // own (0, 0).
    g.setOrigin (editorBounds.getPosition() - crop.getPosition());
    slider.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (KnobGallery, KnobsOfEachTypeAtZeroHalfAndOne)
{
    TovMarloLookAndFeel lookAndFeel;

    // The black knob has no place on the editor; it is shown where the big ones sit.
    const struct { const char* type; juce::Rectangle<int> bounds; } knobs[] = {
        { "blueBig", { 48, 128, 112, 112 } },
        { "whiteSmall", { 336, 128, 64, 64 } },
        { "black", { 48, 128, 112, 112 } },
    };

    for (const auto& knob : knobs)
        for (const auto* value : { "0", "0.5", "1" })
        {
            juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
            // The arc runs from 1.25 pi to 2.75 pi, a 270 degree sweep, and stopAtEnd is set so
            // the value cannot wrap past either end.
            slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
            slider.setRange (0.0, 1.0);
            // The value is parsed from the same string that names the snapshot, so the file name
            // and the drawn value cannot disagree.
            slider.setValue (juce::String (value).getDoubleValue(), juce::dontSendNotification);
            slider.getProperties().set ("knob_type", knob.type);
            slider.setLookAndFeel (&lookAndFeel);

            const auto image = paintOnBackground (slider, knob.bounds, 24);
            EXPECT_TRUE (kiro::test::writeSnapshot (image, juce::String ("lookandfeel/knob-") + knob.type + "-" + value));
            slider.setLookAndFeel (nullptr);
        }
}

TEST (KnobGallery, FaderAtBothEndsAndMiddle)
{
    // The 0.5 halves the thumb artwork, so the 80 by 48 thumb is drawn 40 by 24.
    VerticalSliderLookAndFeel lookAndFeel (juce::ImageCache::getFromMemory (BinaryData::KIRO_SLIDER_png, BinaryData::KIRO_SLIDER_pngSize), 0.5f);

    for (const auto* value : { "0", "0.5", "1" })
    {
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (juce::String (value).getDoubleValue(), juce::dontSendNotification);
        // A transparent track leaves only the thumb drawn over the background art.
        slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
        slider.setLookAndFeel (&lookAndFeel);

        // With a margin of 20, the fader bounds {430, 120, 35, 171} give a crop of 75 by 211
        // units, which is a 150 by 422 pixel image.
        const auto image = paintOnBackground (slider, { 430, 120, 35, 171 }, 20);
        EXPECT_TRUE (kiro::test::writeSnapshot (image, juce::String ("lookandfeel/fader-") + value));
        slider.setLookAndFeel (nullptr);
    }
}
