/*
 * Paints the editor's fixed background art into an image: panel surface, screws, grooves, section
 * titles, logo, knob scales, fader slots, button recesses and meter scales. The painting is done
 * in design coordinates and scaled by artScale. drawBackground is the only function outside the
 * anonymous namespace. It runs paintPanel, whose steps paint in order so that later layers cover
 * earlier ones, and then adds a seeded per-pixel grain. Text is drawn as glyph outlines and placed
 * by its ink bounds rather than font metrics, so capitals centre exactly on the y given.
 */
#include "BackgroundArt.h"

#include "ControlArt.h"
#include "PanelLayout.h"

namespace
{
using juce::Colour;
using juce::Point;
using juce::Rectangle;

const Colour offWhite { 0xfff2f0e9 };

// Chooses which edge of the text's ink, or its centre, lands on the anchor's x.
enum class Align
{
    left,
    centre,
    right
};

// Text is drawn as glyph outlines so that it can be placed by its ink:
// captions are all capitals and should sit exactly on the centre lines given.
struct PanelText
{
    juce::String text;
    juce::Font font;
    // Extra kerning as a factor of font height, passed to withExtraKerningFactor.
    float kerning = 0.0f;
};

// Lays the text out with its baseline at y 0, so the outline's ink above the baseline has negative
// y.
juce::Path outlineOf (const PanelText& item)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (item.font.withExtraKerningFactor (item.kerning), item.text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

float capHeightOf (const juce::Font& font)
{
    // With the baseline at 0, the top of an "H" outline lies at minus the cap height. A top at −28
    // gives a cap height of 28.
    return -outlineOf ({ "H", font }).getBounds().getY();
}

// Places the text with its capitals centred on anchor.y.
void drawText (juce::Graphics& g, const PanelText& item, Point<float> anchor, Align align, Colour colour)
{
    auto path = outlineOf (item);
    const auto bounds = path.getBounds();
    // Shifts the outline so that the chosen ink edge or centre sits on anchor.x.
    const auto x = align == Align::left ? anchor.x - bounds.getX()
                 : align == Align::right ? anchor.x - bounds.getRight()
                                         : anchor.x - bounds.getCentreX();
    // Putting the baseline half a cap height below anchor.y centres the capitals on it. With a cap
    // height of 28 and anchor.y 100, the baseline lands at 114 and the caps span 86 to 114.
    path.applyTransform (juce::AffineTransform::translation (x, anchor.y + capHeightOf (item.font) * 0.5f));

    // Printed on the panel: a faint shadow keeps it crisp over the grain.
    g.setColour (juce::Colours::black.withAlpha (0.55f * colour.getFloatAlpha()));
    // The shadow is offset half a unit down, and its alpha scales with the text's alpha, so faint
    // text gets a fainter shadow.
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (colour);
    g.fillPath (path);
}

// Angle 0 points straight up, and positive angles turn clockwise on screen because y grows
// downward.
Point<float> polar (Point<float> centre, float radius, float angleFromTop)
{
    return { centre.x + radius * std::sin (angleFromTop), centre.y - radius * std::cos (angleFromTop) };
}

// Maps a proportion from 0 to 1 linearly onto the rotary range defined in PanelLayout.
float rotaryAngle (float proportion)
{
    return PanelLayout::rotaryStartRadians + proportion * (PanelLayout::rotaryEndRadians - PanelLayout::rotaryStartRadians);
}

// The four text roles that paintPanel builds once and shares across the painters.
struct Fonts
{
    juce::Font caption;
    juce::Font scale;
    juce::Font minor;
    juce::Font title;
};

//==============================================================================
void paintSurface (juce::Graphics& g, const PanelTheme& theme)
{
    const auto width = (float) PanelLayout::editorWidth;
    const auto height = (float) PanelLayout::editorHeight;
    const auto header = PanelLayout::headerHeight;

    // The body gradient runs from the header's lower edge to the panel bottom.
    g.setGradientFill (juce::ColourGradient::vertical (theme.surfaceTop, header, theme.surfaceBottom, height));
    g.fillRect (Rectangle<float> (0.0f, header, width, height - header));

    // Light falls on the middle of the panel; the edges recede.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, { width * 0.5f, height * 0.45f },
                                   juce::Colours::black.withAlpha (0.28f), { 0.0f, height }, true);
    // A clear stop at 0.55 keeps the inner part of the radial gradient untouched. Darkening then
    // grows only over the outer part, toward 0.28 alpha at the lower-left corner's distance from
    // centre.
    vignette.addColour (0.55, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (Rectangle<float> (0.0f, header, width, height - header));

    // The header is painted after the vignette, so the vignette never darkens it.
    g.setGradientFill (juce::ColourGradient::vertical (theme.headerTop, 0.0f, theme.headerBottom, header));
    g.fillRect (Rectangle<float> (0.0f, 0.0f, width, header));

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A dark line on the header's last row, then a faint light half-unit line just below it, forms
    // the header's edge.
    g.fillRect (Rectangle<float> (0.0f, header - 1.0f, width, 1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (Rectangle<float> (0.0f, header, width, 0.5f));

    // Bevel along the panel's outer edge.
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // A light left edge with dark right and bottom edges gives the bevel.
    g.fillRect (Rectangle<float> (0.0f, header, 0.5f, height - header));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (Rectangle<float> (width - 0.5f, header, 0.5f, height - header));
    g.fillRect (Rectangle<float> (0.0f, height - 0.5f, width, 0.5f));
}

void paintScrew (juce::Graphics& g, Point<float> centre, float angle)
{
    const auto radius = 4.5f;
    const auto disc = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // A slightly larger, down-shifted dark disc forms the screw's drop shadow.
    g.fillEllipse (disc.expanded (0.75f).translated (0.0f, 0.4f));
    // A radial gradient centred up and to the left of centre lights the head from the top-left.
    g.setGradientFill (juce::ColourGradient (Colour (0xff6a6c70), centre.translated (-1.5f, -2.0f), Colour (0xff2a2b2e), centre.translated (3.0f, 4.0f), true));
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    // Two slots at angle and angle plus 90° form a cross. Each is a line through the centre, 1.4
    // radii long.
    for (const auto a : { angle, angle + juce::MathConstants<float>::halfPi })
        g.drawLine ({ polar (centre, radius * 0.7f, a), polar (centre, radius * 0.7f, a + juce::MathConstants<float>::pi) }, 1.1f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (disc.reduced (0.25f), 0.5f);
}

void paintGroove (juce::Graphics& g, float x, float top, float bottom)
{
    // Both gradients are clear at the ends and ramp to full strength over the first and last 12%,
    // so each groove fades out at top and bottom.
    juce::ColourGradient dark (juce::Colours::black.withAlpha (0.0f), { x, top }, juce::Colours::black.withAlpha (0.0f), { x, bottom }, false);
    dark.addColour (0.12, juce::Colours::black.withAlpha (0.55f));
    dark.addColour (0.88, juce::Colours::black.withAlpha (0.55f));
    g.setGradientFill (dark);
    // A one-unit dark line centred on x, with a half-unit light line just to its right, reads as a
    // cut into the panel.
    g.fillRect (Rectangle<float> (x - 0.5f, top, 1.0f, bottom - top));

    juce::ColourGradient light (juce::Colours::white.withAlpha (0.0f), { x, top }, juce::Colours::white.withAlpha (0.0f), { x, bottom }, false);
    light.addColour (0.12, juce::Colours::white.withAlpha (0.07f));
    light.addColour (0.88, juce::Colours::white.withAlpha (0.07f));
    g.setGradientFill (light);
    g.fillRect (Rectangle<float> (x + 0.5f, top, 0.5f, bottom - top));
}

//==============================================================================
void paintLogo (juce::Graphics& g, const ArtFonts& fonts, const PanelTheme& theme)
{
    const auto area = PanelLayout::logoArea;
    const PanelText name { "KIRO", fonts.jost (40.0f), 0.06f };
    const PanelText subtitle { "COMPRESSOR", fonts.montserratBold (7.5f), 0.4f };

    const auto nameCap = capHeightOf (name.font);
    const auto subtitleCap = capHeightOf (subtitle.font);
    constexpr float spacing = 6.0f;
    // Centres the combined block of name cap height, spacing and subtitle cap height on the logo
    // area. Caps of 28 and 5 give a 39-unit block that starts 19.5 above the centre.
    const auto blockTop = area.getCentreY() - (nameCap + spacing + subtitleCap) * 0.5f;

    drawText (g, name, { area.getCentreX(), blockTop + nameCap * 0.5f }, Align::centre, offWhite);
    drawText (g, subtitle, { area.getCentreX(), blockTop + nameCap + spacing + subtitleCap * 0.5f }, Align::centre, theme.accent);
}

//==============================================================================
struct KnobScale
{
    Rectangle<float> bounds;
    // The knob body's radius as a fraction of half the knob's width. Ticks start just outside that
    // radius.
    float bodyFraction = 0.0f;
    int ticks = 11;
    bool bipolar = false;
    juce::String minText;
    juce::String maxText;
    juce::String caption;
};

void paintKnobScale (juce::Graphics& g, const KnobScale& scale, const Fonts& fonts)
{
    const auto centre = scale.bounds.getCentre();
    const auto half = scale.bounds.getWidth() * 0.5f;
    const auto body = half * scale.bodyFraction;
    // Knobs wider than 80 units get longer ticks, larger gaps and the larger end-label font.
    const auto large = half > 40.0f;

    const auto inner = body + (large ? 3.0f : 2.5f);
    const auto minorOuter = inner + (large ? 3.0f : 2.0f);
    const auto majorOuter = half - (large ? 1.0f : 0.5f);

    for (int i = 0; i < scale.ticks; ++i)
    {
        // Spreads the ticks evenly from the start angle to the end angle, which needs at least two
        // ticks.
        const auto proportion = (float) i / (float) (scale.ticks - 1);
        const auto isEnd = i == 0 || i == scale.ticks - 1;
        // With 11 ticks, the majors are 0 and 10, 5 as well when bipolar, and 0, 5 and 10 on a
        // large knob.
        const auto isMajor = isEnd || (scale.bipolar && i == scale.ticks / 2) || (large && i % 5 == 0);
        const auto angle = rotaryAngle (proportion);
        g.setColour (offWhite.withAlpha (isMajor ? 0.8f : 0.42f));
        g.drawLine ({ polar (centre, inner, angle), polar (centre, isMajor ? majorOuter : minorOuter, angle) }, isMajor ? 1.1f : 0.8f);
    }

    // End values sit beyond the first and last tick.
    const auto labelRadius = large ? half + 1.0f : half + 2.0f;
    // Drops each end label below its position on the tick circle so that it clears the end tick.
    const auto labelDrop = large ? 4.0f : 2.5f;
    const auto startPoint = polar (centre, labelRadius, rotaryAngle (0.0f)).translated (0.0f, labelDrop);
    const auto endPoint = polar (centre, labelRadius, rotaryAngle (1.0f)).translated (0.0f, labelDrop);
    const auto& endFont = large ? fonts.scale : fonts.caption;
    drawText (g, { scale.minText, endFont }, startPoint, Align::centre, offWhite.withAlpha (0.6f));
    drawText (g, { scale.maxText, endFont }, endPoint, Align::centre, offWhite.withAlpha (0.6f));

    // The caption's capitals are centred 10 units below the knob bounds.
    drawText (g, { scale.caption, fonts.caption, 0.14f }, { centre.x, scale.bounds.getBottom() + 10.0f }, Align::centre, offWhite.withAlpha (0.9f));
}

void paintKnobs (juce::Graphics& g, const Fonts& fonts)
{
    using namespace PanelLayout;
    // Body fractions come from ControlArt, so each scale's inner radius follows the knob body size
    // used there.
    const auto largeBody = ControlArt::largeKnobBodyFraction;
    const auto smallBody = ControlArt::smallKnobBodyFraction;
    const KnobScale scales[] = {
        { thresholdKnob, largeBody, 11, false, "-40", "0", "THRESHOLD" },
        { releaseKnob, largeBody, 11, false, "10", "1500", "RELEASE" },
        { inputKnob, largeBody, 11, true, "-45", "+45", "INPUT" },
        { outputKnob, largeBody, 11, true, "-30", "+30", "OUTPUT" },
        { clarityKnob, smallBody, 11, true, "-", "+", "CLARITY" },
        { toneKnob, smallBody, 11, true, "-", "+", "TONE" },
        { depthKnob, smallBody, 11, true, "-", "+", "DEPTH" },
    };
    for (const auto& scale : scales)
        paintKnobScale (g, scale, fonts);
}

//==============================================================================
// The fader look-and-feel draws only the thumb, so the slot and its scale live here.
void paintFaderSlot (juce::Graphics& g, Rectangle<float> slider)
{
    const auto x = slider.getCentreX();
    const auto top = slider.getY() + PanelLayout::sliderThumbIndent;
    const auto bottom = slider.getBottom() - PanelLayout::sliderThumbIndent;

    constexpr int ticks = 11;
    for (int i = 0; i < ticks; ++i)
    {
        // Tick 0 sits at the bottom of the travel and tick 10 at the top.
        const auto y = bottom - (bottom - top) * (float) i / (float) (ticks - 1);
        const auto isMajor = i % 5 == 0;
        const auto reach = isMajor ? 14.0f : 11.0f;
        g.setColour (offWhite.withAlpha (isMajor ? 0.7f : 0.35f));
        // Each tick is two bars that leave 5 units clear on each side of the centre line for the
        // 5-unit-wide slot. Majors give bars 9 long and minors 6 long.
        g.fillRect (Rectangle<float> (x - reach, y - 0.4f, reach - 5.0f, 0.8f));
        g.fillRect (Rectangle<float> (x + 5.0f, y - 0.4f, reach - 5.0f, 0.8f));
    }

    // The slot runs 6 units beyond each end of the tick span.
    const auto slot = Rectangle<float> (x - 2.5f, top - 6.0f, 5.0f, bottom - top + 12.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // A light edge just below the dark slot reads as the lower lip of a recess.
    g.fillRoundedRectangle (slot.translated (0.0f, 0.5f).expanded (0.5f), 3.0f);
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (slot, 2.5f);
    // A faint horizontal gradient brightens the slot's interior toward its right side.
    g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::white.withAlpha (0.0f), slot.getX(),
                                                         juce::Colours::white.withAlpha (0.06f), slot.getRight()));
    g.fillRoundedRectangle (slot.reduced (1.0f), 1.5f);
}

//==============================================================================
void paintCharacterButtonCaptions (juce::Graphics& g, const Fonts& fonts)
{
    using namespace PanelLayout;
    // Captions are matched to buttons by index, so characterButtons must hold no more than four
    // buttons.
    const char* captions[] = { "KNEE", "DETECTOR", "TYPE", "RELEASE" };
    for (size_t i = 0; i < characterButtons.size(); ++i)
    {
        const auto button = characterButtons[i];
        // Caption capitals are centred 7 units above each button's top.
        drawText (g, { captions[i], fonts.minor, 0.16f }, { button.getCentreX(), button.getY() - 7.0f },
                  Align::centre, offWhite.withAlpha (0.62f));

        // A shallow recess under each button.
        const auto seat = button.expanded (2.0f);
        // The recess is 2 units larger than the button on every side.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (seat, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawRoundedRectangle (seat.translated (0.0f, 0.5f), 7.0f, 0.5f);
    }
}

//==============================================================================
struct MeterScale
{
    Rectangle<float> meter;
    // When true, LED 1 is the top row, and when false it is the bottom row.
    bool litFromTop = false;
    std::vector<std::pair<int, juce::String>> labels; // LED number (1 = first lit) and its text
    juce::String caption;
};

void paintMeter (juce::Graphics& g, const MeterScale& scale, const Fonts& fonts)
{
    const auto geometry = PanelLayout::ledColumns (scale.meter);
    // N LEDs span N pitches minus the trailing gap. A pitch of 10, an LED size of 8 and 15 LEDs
    // give 150 − 2 = 148.
    const auto columnsHeight = geometry.pitch * (float) PanelLayout::ledsPerColumn - (geometry.pitch - geometry.ledSize);
    // The dark well is 4 units larger than the LED columns on every side.
    const auto well = Rectangle<float> (geometry.left, geometry.top, geometry.columnsWidth, columnsHeight).expanded (4.0f);

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (well.translated (0.0f, 0.75f).expanded (0.5f), 7.0f);
    g.setColour (Colour (0xff070708));
    g.fillRoundedRectangle (well, 6.5f);
    // A dark gradient over the top 10 units gives the well an inner shadow.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.6f), well.getY(),
                                                       juce::Colours::black.withAlpha (0.0f), well.getY() + 10.0f));
    g.fillRoundedRectangle (well, 6.5f);

    const auto ledCentreY = [&] (int led)
    {
        // When the meter is lit from the bottom, LED 1 maps to the last row, ledsPerColumn − 1.
        const auto row = scale.litFromTop ? led - 1 : PanelLayout::ledsPerColumn - led;
        return geometry.top + (float) row * geometry.pitch + geometry.ledSize * 0.5f;
    };

    // Ticks and labels sit just right of the well, with each label's left ink edge 5.5 units past
    // its tick.
    const auto tickX = well.getRight() + 2.0f;
    for (const auto& [led, text] : scale.labels)
    {
        const auto y = ledCentreY (led);
        g.setColour (offWhite.withAlpha (0.4f));
        g.fillRect (Rectangle<float> (tickX, y - 0.4f, 3.0f, 0.8f));
        drawText (g, { text, fonts.scale }, { tickX + 5.5f, y }, Align::left, offWhite.withAlpha (0.6f));
    }

    // L and R are centred over the first and last LED columns.
    const auto leftColumnX = geometry.left + geometry.ledSize * 0.5f;
    const auto rightColumnX = geometry.left + geometry.columnsWidth - geometry.ledSize * 0.5f;
    drawText (g, { "L", fonts.minor }, { leftColumnX, well.getY() - 7.0f }, Align::centre, offWhite.withAlpha (0.55f));
    drawText (g, { "R", fonts.minor }, { rightColumnX, well.getY() - 7.0f }, Align::centre, offWhite.withAlpha (0.55f));

    drawText (g, { scale.caption, fonts.caption, 0.14f }, { well.getCentreX(), scale.meter.getBottom() + 10.0f },
              Align::centre, offWhite.withAlpha (0.9f));
}

void paintMeters (juce::Graphics& g, const Fonts& fonts)
{
    // Every other LED is named, by its threshold in dB.
    paintMeter (g, { PanelLayout::grMeter, true,
                     { { 1, "0.5" }, { 3, "2" }, { 5, "4" }, { 7, "6" }, { 9, "10" }, { 11, "14" }, { 13, "18" }, { 15, "24" } },
                     "GR" },
                fonts);
    // The output meter lights from the bottom, so 0 dB lands on the top LED.
    paintMeter (g, { PanelLayout::vuMeter, false,
                     { { 15, "0" }, { 13, "-7" }, { 11, "-12" }, { 9, "-18" }, { 7, "-26" }, { 5, "-35" }, { 3, "-45" }, { 1, "-65" } },
                     "OUTPUT" },
                fonts);
}

//==============================================================================
void paintSectionTitle (juce::Graphics& g, const Fonts& fonts, const juce::String& title, float left, float right, Colour accent)
{
    // Every section title is centred on this line.
    constexpr float y = 100.0f;
    const PanelText item { title, fonts.title, 0.3f };
    // The title's ink width leaves an 8-unit gap on each side between the title and the rule
    // lines.
    const auto width = outlineOf (item).getBounds().getWidth();
    const auto centreX = (left + right) * 0.5f;
    drawText (g, item, { centreX, y }, Align::centre, accent.withAlpha (0.9f));

    g.setColour (offWhite.withAlpha (0.16f));
    // The left rule runs from the section's left edge to 8 units short of the title. The right
    // rule mirrors it up to the section's right edge.
    g.fillRect (Rectangle<float> (left, y - 0.25f, centreX - width * 0.5f - 8.0f - left, 0.5f));
    g.fillRect (Rectangle<float> (centreX + width * 0.5f + 8.0f, y - 0.25f, right - (centreX + width * 0.5f + 8.0f), 0.5f));
}

void paintPanel (juce::Graphics& g, const PanelTheme& theme, const ArtFonts& artFonts)
{
    // Fields in order: caption, scale, minor, title.
    const Fonts fonts { artFonts.montserratBold (11.0f), artFonts.montserratMedium (8.5f), artFonts.montserratBold (8.0f),
                        artFonts.montserratBold (8.5f) };

    // The surface is painted first because every later step draws over it.
    paintSurface (g, theme);

    constexpr float bottom = (float) PanelLayout::editorHeight;
    paintScrew (g, { 12.0f, 76.0f }, 0.35f);
    paintScrew (g, { 820.0f, 76.0f }, 1.1f);
    // The bottom-right corner belongs to the window's resize button: no screw there.
    paintScrew (g, { 12.0f, bottom - 12.0f }, 0.8f);

    // The grooves sit in the gaps between the section title spans.
    for (const auto x : { 312.0f, 528.0f, 624.0f })
        paintGroove (g, x, 84.0f, 440.0f);

    paintSectionTitle (g, fonts, "DYNAMICS", 44.0f, 292.0f, theme.accent);
    paintSectionTitle (g, fonts, "CHARACTER", 324.0f, 516.0f, theme.accent);
    paintSectionTitle (g, fonts, "METERS", 636.0f, 808.0f, theme.accent);

    // Ends left of the resize button (x 796 and beyond).
    drawText (g, { "TOVRIN", artFonts.montserratBold (8.0f), 0.5f }, { 784.0f, bottom - 18.0f }, Align::right, offWhite.withAlpha (0.35f));

    paintLogo (g, artFonts, theme);
    paintKnobs (g, fonts);
    paintFaderSlot (g, PanelLayout::detailSlider);
    paintFaderSlot (g, PanelLayout::driveSlider);
    paintCharacterButtonCaptions (g, fonts);
    paintMeters (g, fonts);
}

// A fine, seeded grain so the large flat areas read as a painted metal panel.
void addGrain (juce::Image& image, juce::int64 seed)
{
    // Seeding makes the grain the same on every run for a given theme.
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            // Each pixel gets one offset of −1, 0 or +1, applied to all three colour channels, so
            // the grain varies brightness without tinting.
            const auto delta = random.nextInt (3) - 1;
            // Clamping keeps the channels at 0 or 255 from wrapping.
            const auto shift = [delta] (juce::uint8 channel) { return (juce::uint8) juce::jlimit (0, 255, (int) channel + delta); };
            // Alpha is left unchanged.
            pixel->setARGB (pixel->getAlpha(), shift (pixel->getRed()), shift (pixel->getGreen()), shift (pixel->getBlue()));
        }
    }
}
} // namespace

namespace BackgroundArt
{
juce::Image drawBackground (const PanelTheme& theme, const ArtFonts& fonts)
{
    const auto scale = PanelLayout::artScale;
    // The image is the design size times artScale, rounded to whole pixels, and the transform lets
    // every painter work in design units.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) PanelLayout::editorWidth * scale),
                       juce::roundToInt ((float) PanelLayout::editorHeight * scale), true);
    {
        // This Graphics lives only in the inner block, so painting is finished before the grain
        // pass reads and writes the same pixels.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintPanel (g, theme, fonts);
    }
    // Grain is added after scaling, so it varies per output pixel instead of being magnified with
    // the art.
    addGrain (image, theme.grainSeed);
    return image;
}
} // namespace BackgroundArt
