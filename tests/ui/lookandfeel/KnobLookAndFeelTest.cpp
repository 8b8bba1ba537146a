/*
 * Checks how TovMarloLookAndFeel and VerticalSliderLookAndFeel draw knobs and fader thumbs by
 * painting real sliders into images and measuring their pixels. RotarySlider sets a slider up like
 * the editor's knobs and paints it with a given look-and-feel and value. findPointer,
 * looksLikePointer and opaqueBounds turn the images into positions and extents that can be
 * compared. Geometry is also checked directly through the static getKnobTransform and
 * getThumbBounds, and the painted pixels must agree with those numbers.
 */
#include "support/Snapshots.h"
#include "ui/lookandfeel/TovMarloLookAndFeel.h"
#include "ui/lookandfeel/VerticalSliderLookAndFeel.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
// The editor's knobs turn through 270 degrees, lower left to lower right.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;

// Owns one slider set up like the editor's knobs. paint can be called repeatedly on it with
// different look-and-feels and values.
struct RotarySlider
{
    // The default 112 by 112 bounds put the centre at (56, 56), which the pointer checks use to
    // tell left from right and top from bottom.
    explicit RotarySlider (const juce::String& knobType, juce::Rectangle<int> bounds = { 0, 0, 112, 112 })
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRotaryParameters (startAngle, endAngle, true);
        slider.setRange (0.0, 1.0);
        slider.getProperties().set ("knob_type", knobType);
        slider.setBounds (bounds);
    }

    // The look-and-feel is attached only for this paint and removed again. This lets one slider be
    // painted by two look-and-feels in turn, as the fallback test does.
    juce::Image paint (juce::LookAndFeel& lookAndFeel, double value)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setValue (value, juce::dontSendNotification);
        // The image has the slider's size and starts transparent, so opaqueBounds measures only
        // what the look-and-feel drew.
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
        slider.setLookAndFeel (nullptr);
        return image;
    }

    juce::Slider slider;
};

float luminance (juce::Colour c)
{
    // Perceived brightness runs from 0 to 1, which sets the scale for the 0.3 threshold in
    // findPointer.
    return c.getPerceivedBrightness();
}

// The knob's pointer lies on the image's vertical centre line above the
// centre: its inner end is the first pixel, going up from the centre, that
// stands out from the face; a few pixels further out is well inside it (and
// clear of the knurled rim, whose stripes would also stand out).
juce::Point<float> findPointer (const juce::Image& knob)
{
    const auto cx = knob.getWidth() / 2;
    const auto face = luminance (knob.getPixelAt (cx, knob.getHeight() / 2));

    // Scans the centre column from the middle row upwards. The first pixel whose brightness
    // differs from the face's by more than 0.3 is the pointer's inner end.
    for (int y = knob.getHeight() / 2; y > 0; --y)
        if (std::abs (luminance (knob.getPixelAt (cx, y)) - face) > 0.3f)
            return { (float) cx + 0.5f, (float) (y - 4) + 0.5f };

    // If no pixel on the way up contrasts with the face, the origin is returned.
    return {};
}

// A pixel looks like the pointer when it is nearer to the pointer's
// brightness than to the face's.
bool looksLikePointer (const juce::Image& knob, juce::Colour drawn)
{
    // The artwork is sampled at the pointer's point to get a reference pointer brightness. The
    // drawn pixel counts as pointer when it is closer to that brightness than to the face's.
    const auto pointer = luminance (knob.getPixelAt ((int) findPointer (knob).x, (int) findPointer (knob).y));
    const auto face = luminance (knob.getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2));
    return std::abs (luminance (drawn) - pointer) < std::abs (luminance (drawn) - face);
}

// Returns the smallest rectangle holding every pixel with non-zero alpha, so translucent shadows
// count as well. An image with no such pixel gives an empty rectangle.
juce::Rectangle<int> opaqueBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

juce::Image sliderThumbImage()
{
    return juce::ImageCache::getFromMemory (BinaryData::KIRO_SLIDER_png, BinaryData::KIRO_SLIDER_pngSize);
}
} // namespace

TEST (TovMarloLookAndFeel, LoadsTheFourImagesOfThePlugIn)
{
    const TovMarloLookAndFeel lookAndFeel;
    // blueBig's artwork is 224 pixels square and the other two are 128. The slider thumb is
    // checked on its own because it is not square.
    const struct { const char* type; int size; } cases[] = { { "black", 128 }, { "blueBig", 224 }, { "whiteSmall", 128 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        EXPECT_EQ (lookAndFeel.getImage (c.type).getBounds(), juce::Rectangle<int> (c.size, c.size));
    }

    EXPECT_EQ (lookAndFeel.getImage ("slider").getBounds(), juce::Rectangle<int> (80, 48));
    // An empty name yields an invalid image rather than one of the four.
    EXPECT_FALSE (lookAndFeel.getImage ("").isValid());
}

TEST (TovMarloLookAndFeel, KnobPointsToTheStartAngleAtZeroAndTheEndAngleAtOne)
{
    TovMarloLookAndFeel lookAndFeel;

    for (const auto* type : { "black", "blueBig", "whiteSmall" })
    {
        SCOPED_TRACE (type);
        const auto knob = lookAndFeel.getImage (type);
        const auto pointer = findPointer (knob);
        RotarySlider rotary (type);

        // These map the artwork into a 112 by 112 area at the two ends of the travel. Passing the
        // pointer point through them predicts where the pointer is drawn.
        const auto atStart = TovMarloLookAndFeel::getKnobTransform (knob, { 112.0f, 112.0f }, 0.0f, startAngle, endAngle);
        const auto atEnd = TovMarloLookAndFeel::getKnobTransform (knob, { 112.0f, 112.0f }, 1.0f, startAngle, endAngle);
        const auto startPoint = pointer.transformedBy (atStart).toInt();
        const auto endPoint = pointer.transformedBy (atEnd).toInt();

        // Lower left at 0, lower right at 1.
        EXPECT_LT (startPoint.x, 56);
        EXPECT_GT (startPoint.y, 56);
        EXPECT_GT (endPoint.x, 56);
        EXPECT_GT (endPoint.y, 56);

        // Both ends are painted and both predicted points are sampled in each image. This checks
        // that the pointer appears where the transform says and is absent from the other end's
        // spot.
        const auto zero = rotary.paint (lookAndFeel, 0.0);
        const auto one = rotary.paint (lookAndFeel, 1.0);
        EXPECT_TRUE (looksLikePointer (knob, zero.getPixelAt (startPoint.x, startPoint.y)));
        EXPECT_FALSE (looksLikePointer (knob, zero.getPixelAt (endPoint.x, endPoint.y)));
        EXPECT_TRUE (looksLikePointer (knob, one.getPixelAt (endPoint.x, endPoint.y)));
        EXPECT_FALSE (looksLikePointer (knob, one.getPixelAt (startPoint.x, startPoint.y)));
    }
}

TEST (TovMarloLookAndFeel, KnobIsScaledToTheSmallerSideAndCentred)
{
    TovMarloLookAndFeel lookAndFeel;
    // A 200 by 100 slider, so the knob must be fitted to the 100 side and centred, giving a body
    // centred on (100, 50).
    RotarySlider rotary ("blueBig", { 0, 0, 200, 100 });
    const auto image = rotary.paint (lookAndFeel, 0.5);

    // The artwork's own shadow ring is translucent; its opaque body is centred on (100, 50).
    const auto body = opaqueBounds (image);
    EXPECT_NEAR (body.getCentreX(), 100, 1);
    EXPECT_NEAR (body.getCentreY(), 50, 1);
    EXPECT_LE (body.getHeight(), 100);
    // x = 20 and x = 180 lie outside a 100-wide knob centred at x = 100, so nothing may be drawn
    // there, while the centre must be fully opaque.
    EXPECT_EQ (image.getPixelAt (20, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (180, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 50).getAlpha(), 255);
}

TEST (TovMarloLookAndFeel, UnknownKnobTypesGetTheFrameworkDrawing)
{
    TovMarloLookAndFeel marlo;
    juce::LookAndFeel_V4 framework;

    for (const auto* type : { "", "red" })
    {
        SCOPED_TRACE (type);
        RotarySlider rotary (type);
        const auto ours = rotary.paint (marlo, 0.3);
        const auto theirs = rotary.paint (framework, 0.3);

        // Requires the framework to have drawn something wide before the two images are required
        // to match, so an empty pair cannot pass.
        EXPECT_GT (opaqueBounds (theirs).getWidth(), 50);   // the framework's arc
        // Every third pixel in each direction is compared. ASSERT stops at the first difference
        // and reports its coordinates.
        for (int y = 0; y < 112; y += 3)
            for (int x = 0; x < 112; x += 3)
                ASSERT_EQ (ours.getPixelAt (x, y).getARGB(), theirs.getPixelAt (x, y).getARGB()) << x << "," << y;
    }
}

TEST (TovMarloLookAndFeel, FaderThumbIsHalfSizeAndStaysInsideTheSlider)
{
    TovMarloLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.getProperties().set ("knob_type", "slider");

    // The half-size thumb is 40 by 24, centred across the 35-wide track at x = 10 + (35 - 40) / 2
    // = 7.5. Vertically it is centred on sliderPos, then clamped into the track from y = 20 to
    // 191. So 20 - 12 = 8 rises to 20, 191 - 12 = 179 drops to 167, and 105 - 12 = 93 stands.
    const struct { const char* name; float sliderPos; juce::Rectangle<float> expected; } cases[] = {
        { "top end",     20.0f,  { 7.5f, 20.0f, 40.0f, 24.0f } },    // clamped down from 8
        { "middle",      105.0f, { 7.5f, 93.0f, 40.0f, 24.0f } },
        { "bottom end",  191.0f, { 7.5f, 167.0f, 40.0f, 24.0f } },   // clamped up from 179
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto thumb = lookAndFeel.getImage ("slider");
        // The thumb image is passed in, so the bounds come from the artwork's own size.
        EXPECT_EQ (TovMarloLookAndFeel::getThumbBounds (thumb, 10, 20, 35, 171, c.sliderPos), c.expected);

        juce::Image image (juce::Image::ARGB, 60, 220, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // The maximum and minimum positions, 191 and 20, are the bottom and top of the 20 +
            // 171 track.
            lookAndFeel.drawLinearSlider (g, 10, 20, 35, 171, c.sliderPos, 191.0f, 20.0f, juce::Slider::LinearVertical, slider);
        }

        const auto drawn = opaqueBounds (image);
        // The drawn pixels must lie inside the expected rectangle and be more than 16 rows tall,
        // so a thumb drawn nearly transparent fails.
        EXPECT_TRUE (c.expected.getSmallestIntegerContainer().contains (drawn)) << drawn.toString();
        EXPECT_GT (drawn.getHeight(), 16);
        EXPECT_NEAR (drawn.getCentreY(), c.expected.getCentreY(), 2);
    }
}

TEST (TovMarloLookAndFeel, RotarySliderOfTypeSliderMovesTheThumbUpTheTrack)
{
    TovMarloLookAndFeel lookAndFeel;
    // A rotary slider whose knob_type is slider is drawn as a fader thumb in the full 35 by 171
    // bounds. It moves from the bottom at 0 to the top at 1, with 85 being about half of 171.
    RotarySlider rotary ("slider", { 0, 0, 35, 171 });

    const auto bottom = opaqueBounds (rotary.paint (lookAndFeel, 0.0));
    const auto middle = opaqueBounds (rotary.paint (lookAndFeel, 0.5));
    const auto top = opaqueBounds (rotary.paint (lookAndFeel, 1.0));

    EXPECT_NEAR (bottom.getBottom(), 171, 3);
    EXPECT_NEAR (middle.getCentreY(), 85, 3);
    EXPECT_NEAR (top.getY(), 0, 3);
}

TEST (VerticalSliderLookAndFeel, ThumbIsScaledCentredOnThePositionAndMayOverhang)
{
    // Unlike TovMarloLookAndFeel's, this thumb is not clamped. It stays centred on sliderPos even
    // when it overhangs the track: 20 - 12 = 8 and 191 - 12 = 179.
    VerticalSliderLookAndFeel lookAndFeel (sliderThumbImage(), 0.5f);
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);

    const struct { const char* name; float sliderPos; juce::Rectangle<float> expected; } cases[] = {
        { "top end",    20.0f,  { 7.5f, 8.0f, 40.0f, 24.0f } },
        { "bottom end", 191.0f, { 7.5f, 179.0f, 40.0f, 24.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // This getThumbBounds takes only x, width and sliderPos, because the look-and-feel holds
        // the artwork itself.
        EXPECT_EQ (lookAndFeel.getThumbBounds (10, 35, c.sliderPos), c.expected);

        juce::Image image (juce::Image::ARGB, 60, 220, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 10, 20, 35, 171, c.sliderPos, 191.0f, 20.0f, juce::Slider::LinearVertical, slider);
        }

        const auto drawn = opaqueBounds (image);
        EXPECT_TRUE (c.expected.getSmallestIntegerContainer().contains (drawn)) << drawn.toString();
        EXPECT_NEAR (drawn.getCentreY(), c.sliderPos, 2);
    }

    // No image, nothing drawn (and no track either way).
    VerticalSliderLookAndFeel empty ({}, 0.5f);
    juce::Image image (juce::Image::ARGB, 60, 220, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        empty.drawLinearSlider (g, 10, 20, 35, 171, 100.0f, 191.0f, 20.0f, juce::Slider::LinearVertical, slider);
    }
    EXPECT_TRUE (opaqueBounds (image).isEmpty());
}

TEST (VerticalSliderLookAndFeel, SliderEndsPutTheThumbAtTheTopAndBottom)
{
    VerticalSliderLookAndFeel lookAndFeel (sliderThumbImage(), 0.5f);
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    // The bounds match the paint image below, so opaqueBounds works in the slider's own
    // coordinates.
    slider.setBounds (0, 0, 35, 171);
    slider.setLookAndFeel (&lookAndFeel);

    auto paintAt = [&] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 35, 171, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
        return opaqueBounds (image);
    };

    const auto atMinimum = paintAt (0.0);
    const auto atMaximum = paintAt (1.0);
    slider.setLookAndFeel (nullptr);

    // The framework keeps the position a thumb radius (12) inside, so a thumb 24 high just fits.
    EXPECT_NEAR (atMaximum.getY(), 0, 2);
    EXPECT_NEAR (atMinimum.getBottom(), 171, 2);
    EXPECT_LT (atMaximum.getBottom(), 30);
}
