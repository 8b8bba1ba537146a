/*
 * Builds the two panel styles by setting every PanelStyle field. The default style has fixed,
 * near-black fill colours and larger, heavier shadows. The tinted style takes its fill from a base
 * colour, brighter at the top and darker at the bottom, under smaller, lighter shadows. Both start
 * with 18 px corners and a 1 px border, which callers may change before drawing.
 */
#include "ui/panels/PanelStyle.h"

PanelStyle makeDefaultPanelStyle()
{
    PanelStyle style;

    style.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x7A);
    style.shadow1Blur = 52;
    style.shadow1Spread = 8.0f;
    style.shadow1YOffset = 16.0f;

    style.shadow2Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x3B);
    style.shadow2Blur = 32;
    style.shadow2Spread = 4.0f;
    style.shadow2YOffset = 5.0f;

    // fromFloatRGBA takes each component in 0..1, so the top of the fill is almost black and
    // mostly opaque.
    style.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.border = juce::Colours::white.withAlpha (0.2f);
    style.highlight = juce::Colours::white.withAlpha (0.1f);
    style.shade = juce::Colours::black.withAlpha ((juce::uint8) 0x3D);

    style.cornerRadius = 18.0f;
    style.borderWidth = 1.0f;
    return style;
}

PanelStyle makeTintedPanelStyle (juce::Colour base)
{
    PanelStyle style;

    style.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
    style.shadow1Blur = 36;
    style.shadow1Spread = 5.0f;
    style.shadow1YOffset = 10.0f;

    style.shadow2Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x24);
    style.shadow2Blur = 24;
    style.shadow2Spread = 2.0f;
    style.shadow2YOffset = 2.0f;

    // withAlpha replaces the alpha after brightening or darkening, so the base colour's own alpha
    // never reaches the fill.
    style.fillTop = base.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    style.fillBottom = base.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    style.border = juce::Colours::white.withAlpha ((juce::uint8) 0x2E);
    style.highlight = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    style.shade = juce::Colours::black.withAlpha ((juce::uint8) 0x2E);

    style.cornerRadius = 18.0f;
    style.borderWidth = 1.0f;
    return style;
}
