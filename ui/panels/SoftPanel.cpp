/*
 * Paints a soft panel in layers, all clipped to its rounded outline. First come two blurred
 * shadows from the shadow cache, drawn in black through their alpha. Then come a vertical gradient
 * fill, a highlight band fading out downward from the top and a shade band fading in toward the
 * bottom. The border stroke is drawn last. drawPanelShadow sizes the shadow from the bounds grown
 * by the spread, and offsets the image by its margin so the rectangle lands in place.
 */
#include "ui/panels/SoftPanel.h"

#include "ui/panels/ShadowCache.h"
#include "ui/panels/StackBlur.h"

void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius,
                      juce::Colour colour, int blur, float spread, float yOffset)
{
    if (colour.getAlpha() == 0)
        return;

    // Example: 200 × 100 bounds with spread 8 ask for a 216 × 116 shadow. A negative size clamps
    // to 1.
    const auto width = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, bounds.getWidth() + 2.0f * spread)));
    const auto height = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, bounds.getHeight() + 2.0f * spread)));

    const auto image = getCachedShadowImage (width, height, cornerRadius, colour, blur);

    // The same clamped blur that keyed the image, so its margin is the one it was made with.
    const auto margin = 2 * juce::jmax (blur, stackBlurMinRadius) + 6;
    // Taking off the margin puts the unblurred rectangle at the bounds minus spread, moved down by
    // yOffset.
    const auto x = juce::roundToInt (bounds.getX() - spread) - margin;
    const auto y = juce::roundToInt (bounds.getY() - spread + yOffset) - margin;

    if (! image.isValid() || g.isClipEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black);
    // With true, the image's alpha masks the current black colour, so the shadow colour's alpha,
    // baked into the image, sets the darkness and its hue is ignored.
    g.drawImageAt (image, x, y, true);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const juce::Graphics::ScopedSaveState state (g);

    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto radius = style.cornerRadius;

    juce::Path outline;
    outline.addRoundedRectangle (bounds, radius);
    // The outline clip covers every layer, shadows included, so the shadows darken the panel from
    // inside its edges.
    g.reduceClipRegion (outline);

    drawPanelShadow (g, bounds, radius, style.shadow1Colour, style.shadow1Blur, style.shadow1Spread, style.shadow1YOffset);
    drawPanelShadow (g, bounds, radius, style.shadow2Colour, style.shadow2Blur, style.shadow2Spread, style.shadow2YOffset);

    g.setGradientFill (juce::ColourGradient::vertical (style.fillTop, y, style.fillBottom, y + h));
    g.fillRoundedRectangle (bounds, radius);

    // The bands stay inside the border; on panels lower than about 150 px
    // they meet and overlap in the middle.
    const auto innerWidth = juce::jmax (0.0f, w - 3.0f);
    const auto innerHeight = juce::jmax (0.0f, h - 3.0f);

    // Example: h = 100 gives innerHeight 97, a 46 px highlight ending at y + 47.5 and a 52 px
    // shade starting at y + 46.5, so the two overlap by 1 px.
    const auto highlightHeight = juce::jmin (innerHeight, 0.46f * h);
    const juce::Rectangle<float> highlightBand (x + 1.5f, y + 1.5f, innerWidth, highlightHeight);
    g.setGradientFill (juce::ColourGradient::vertical (style.highlight, highlightBand.getY(),
                                                       style.highlight.withAlpha ((juce::uint8) 0), highlightBand.getBottom()));
    g.fillRect (highlightBand);

    const auto shadeHeight = juce::jmin (innerHeight, 0.52f * h);
    const juce::Rectangle<float> shadeBand (x + 1.5f, y + 1.5f + innerHeight - shadeHeight, innerWidth, shadeHeight);
    g.setGradientFill (juce::ColourGradient::vertical (style.shade.withAlpha ((juce::uint8) 0), shadeBand.getY(),
                                                       style.shade, shadeBand.getBottom()));
    g.fillRect (shadeBand);

    g.setColour (style.border);
    // The half-pixel inset and the 1 px smaller size keep a 1 px stroke inside the bounds instead
    // of half outside the clip.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f),
                            radius, style.borderWidth);
}
