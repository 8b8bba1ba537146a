/*
 * Renders the knob and fader-thumb bitmaps in memory. drawKnob paints one knob in layers, back to
 * front: contact shadow, knurled skirt, stepped cap, turning rings, then the pointer. It works
 * from an image size, a body share and a KnobColours palette. The three public knob functions only
 * fill a palette and choose a size and body fraction. The slider thumb is drawn directly, with
 * fixed pixel geometry.
 */
#include "ControlArt.h"

namespace
{
using juce::Colour;

// Palette that each knob variant hands to drawKnob. shadowAlpha keeps 0.6 when a caller leaves it
// unset.
struct KnobColours
{
    Colour skirtInner;
    Colour skirtOuter;
    Colour knurlShade;
    Colour knurlLight;
    Colour capCentre;
    Colour capEdge;
    Colour capRimLight;
    Colour pointer;
    float shadowAlpha = 0.6f;
};

// Angle is in radians, measured clockwise from 12 o'clock, and y grows downward, hence the minus
// cos. Angle 0 gives (cx, cy - r); angle pi/2 gives (cx + r, cy).
juce::Point<float> polar (juce::Point<float> centre, float radius, float angleFromTop)
{
    return { centre.x + radius * std::sin (angleFromTop), centre.y - radius * std::cos (angleFromTop) };
}

void fillRadial (juce::Graphics& g, juce::Point<float> centre, float radius, Colour inner, Colour outer)
{
    // Radial gradient from inner at the centre to outer at the given radius; the ellipse fills
    // exactly that radius.
    g.setGradientFill (juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

// The image starts cleared to transparent. Each layer is drawn over the previous one, so
// reordering the blocks changes what covers what.
juce::Image drawKnob (int size, float bodyFraction, const KnobColours& colours)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const auto half = (float) size * 0.5f;
    const juce::Point<float> centre { half, half };
    // Body radius as a share of half the image. For the blue knob, size 224 and fraction 0.82 give
    // half 112 and body 91.84.
    const auto body = half * bodyFraction;
    const auto disc = [&] (float radius) { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre); };

    // A soft contact shadow all round: the knob sits on the panel, lit from no particular side.
    {
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (colours.shadowAlpha), centre,
                                     juce::Colours::transparentBlack, centre.translated (half, 0.0f), true);
        // Shadow stays at full strength out to the body edge, drops to 30% at 45% of the margin,
        // and is transparent at the image edge. Blue knob: stops at 0.82, then (91.84 + 20.16 *
        // 0.45) / 112 = 0.901.
        shadow.addColour (body / half, juce::Colours::black.withAlpha (colours.shadowAlpha));
        shadow.addColour ((body + (half - body) * 0.45f) / half, juce::Colours::black.withAlpha (colours.shadowAlpha * 0.3f));
        g.setGradientFill (shadow);
        g.fillEllipse (disc (half));
    }

    // Knurled skirt.
    fillRadial (g, centre, body, colours.skirtInner, colours.skirtOuter);
    // Ridges run from just outside 84% of the body to 98.5%, so they stay inside the skirt and
    // clear of the rim line.
    const auto skirtInnerRadius = body * 0.84f;
    constexpr int knurlCount = 60;
    // 60 evenly spaced ridges keep the skirt symmetric under rotation. Each ridge is a dark line
    // plus a thinner light line offset by 35% of the 6-degree spacing.
    for (int i = 0; i < knurlCount; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) knurlCount;
        const auto lightAngle = angle + juce::MathConstants<float>::twoPi / (float) knurlCount * 0.35f;
        g.setColour (colours.knurlShade);
        g.drawLine ({ polar (centre, skirtInnerRadius + body * 0.02f, angle), polar (centre, body * 0.985f, angle) }, body * 0.028f);
        g.setColour (colours.knurlLight);
        g.drawLine ({ polar (centre, skirtInnerRadius + body * 0.02f, lightAngle), polar (centre, body * 0.985f, lightAngle) }, body * 0.014f);
    }
    // Dark rim just inside the body edge, drawn after the ridges so it caps their outer ends.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (disc (body - body * 0.008f), body * 0.016f);

    // Cap with a step down to the skirt.
    const auto cap = body * 0.8f;
    // A dark disc slightly wider than the cap, drawn first, leaves a ring 0.035 body wide showing
    // around the cap as the step.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (disc (cap + body * 0.035f));
    fillRadial (g, centre, cap, colours.capCentre, colours.capEdge);

    // Fine concentric turning marks: machined, and unchanged by rotation.
    for (auto r = cap * 0.12f; r < cap * 0.96f; r += body * 0.045f)
    {
        // Rings start at 12% of the cap and step by 0.045 body while below 96% of the cap. For a
        // small knob (128, 0.78): body 49.92, cap 39.94, start 4.79, step 2.25, so 15 rings.
        g.setColour (colours.capRimLight.withMultipliedAlpha (0.12f));
        g.drawEllipse (disc (r), body * 0.008f);
    }
    // Bright rim just inside the cap edge, over the turning rings.
    g.setColour (colours.capRimLight);
    g.drawEllipse (disc (cap - body * 0.012f), body * 0.022f);

    // Pointer, at 12 o'clock: the look-and-feel turns it to the rotary start angle.
    const auto pointerWidth = body * 0.075f;
    juce::Path pointer;
    // The pointer runs straight up from 42% to 95% of the body. Rounding corners by half its width
    // gives it round ends.
    pointer.addLineSegment ({ polar (centre, body * 0.42f, 0.0f), polar (centre, body * 0.95f, 0.0f) }, pointerWidth);
    juce::Path rounded = pointer.createPathWithRoundedCorners (pointerWidth * 0.5f);
    // The dark stroke under the fill outlines the pointer so it reads on both light and dark caps.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (rounded, juce::PathStrokeType (body * 0.03f));
    g.setColour (colours.pointer);
    g.fillPath (rounded);
    return image;
}
} // namespace

namespace ControlArt
{
juce::Image drawBlueKnob()
{
    KnobColours colours;
    colours.skirtInner = Colour (0xff1d2733);
    colours.skirtOuter = Colour (0xff10161d);
    colours.knurlShade = Colour (0xff070a0e);
    colours.knurlLight = Colour (0x2effffff);
    colours.capCentre = Colour (0xff2a6c98);
    colours.capEdge = Colour (0xff173f60);
    colours.capRimLight = Colour (0x8c7fc4ee);
    colours.pointer = Colour (0xfff2f0e9);
    colours.shadowAlpha = 0.65f;
    // Large knob: a 224-pixel image with largeKnobBodyFraction.
    return drawKnob (224, largeKnobBodyFraction, colours);
}

juce::Image drawWhiteKnob()
{
    KnobColours colours;
    colours.skirtInner = Colour (0xffc9cac6);
    colours.skirtOuter = Colour (0xffa4a5a1);
    colours.knurlShade = Colour (0x66000000);
    colours.knurlLight = Colour (0x80ffffff);
    colours.capCentre = Colour (0xfff8f7f2);
    colours.capEdge = Colour (0xffdedcd4);
    colours.capRimLight = Colour (0xb0ffffff);
    colours.pointer = Colour (0xff0e3a64);
    colours.shadowAlpha = 0.6f;
    // Small knob: a 128-pixel image with smallKnobBodyFraction.
    return drawKnob (128, smallKnobBodyFraction, colours);
}

juce::Image drawBlackKnob()
{
    KnobColours colours;
    colours.skirtInner = Colour (0xff26272a);
    colours.skirtOuter = Colour (0xff141517);
    colours.knurlShade = Colour (0xff050506);
    colours.knurlLight = Colour (0x26ffffff);
    colours.capCentre = Colour (0xff303134);
    colours.capEdge = Colour (0xff18191b);
    colours.capRimLight = Colour (0x59ffffff);
    colours.pointer = Colour (0xfff2f0e9);
    colours.shadowAlpha = 0.6f;
    // Shares the white knob's size and body fraction; only the palette differs.
    return drawKnob (128, smallKnobBodyFraction, colours);
}

juce::Image drawSliderThumb()
{
    constexpr int width = 80;
    constexpr int height = 48;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    // The body is centred on the image's middle row, which the look-and-feel puts on the value.
    const juce::Rectangle<float> body { 5.0f, 8.0f, 70.0f, 32.0f };
    constexpr float corner = 7.0f;
    juce::Path outline;
    outline.addRoundedRectangle (body, corner);

    // The shadow is drawn before the fill so the body covers it, leaving it visible only around
    // and below (offset 2 down).
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 0, 2 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient::vertical (Colour (0xff5a5d63), body.getY(), Colour (0xff25272b), body.getBottom()));
    g.fillPath (outline);

    // Grip grooves above and below the index line.
    const auto centreY = body.getCentreY();
    // Grooves sit 8 and 12 pixels above and below the centre, inset 8 pixels from each side. Each
    // is a dark band with a faint light line directly under it.
    for (const auto offset : { -12.0f, -8.0f, 8.0f, 12.0f })
    {
        const auto y = centreY + offset;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (juce::Rectangle<float> (body.getX() + 8.0f, y - 1.0f, body.getWidth() - 16.0f, 1.5f));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (juce::Rectangle<float> (body.getX() + 8.0f, y + 0.5f, body.getWidth() - 16.0f, 1.0f));
    }

    // Index line across the whole cap.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The dark 5-pixel band under the 3.5-pixel light band leaves 0.75-pixel dark edges above and
    // below the index line.
    g.fillRect (juce::Rectangle<float> (body.getX() + 2.0f, centreY - 2.5f, body.getWidth() - 4.0f, 5.0f));
    g.setColour (Colour (0xfff2f0e9));
    g.fillRect (juce::Rectangle<float> (body.getX() + 2.0f, centreY - 1.75f, body.getWidth() - 4.0f, 3.5f));

    // Both outlines are drawn last so they sit over the grooves and the index line. The highlight
    // is inset by 1 pixel; the dark edge lies on the body outline.
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawRoundedRectangle (body.reduced (1.0f), corner - 1.0f, 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (body, corner, 1.0f);
    return image;
}
} // namespace ControlArt
