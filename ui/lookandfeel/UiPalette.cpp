/*
 * Defines the palette as juce::Colour objects, each parsed from its ARGB text by
 * Colour::fromString when static objects are initialised. The values match the header's
 * compile-time ones. hoverGrey shares midGrey's value, and textDark shares controlDark's.
 */
#include "ui/lookandfeel/UiPalette.h"

namespace UiPalette
{
const juce::Colour buttonLight = juce::Colour::fromString ("FFE6E7E8");
const juce::Colour controlDark = juce::Colour::fromString ("FF1C1C1C");
const juce::Colour barGrey     = juce::Colour::fromString ("FF383838");
const juce::Colour teal        = juce::Colour::fromString ("FF4cb3ab");
const juce::Colour deepBlue    = juce::Colour::fromString ("FF1f4963");
const juce::Colour offWhite    = juce::Colour::fromString ("FFF2F0E9");
const juce::Colour fieldDark   = juce::Colour::fromString ("FF2d2d2d");
const juce::Colour midGrey     = juce::Colour::fromString ("FF8E8E8E");
const juce::Colour navy        = juce::Colour::fromString ("FF0E3A64");
const juce::Colour hoverGrey   = juce::Colour::fromString ("FF8E8E8E");
const juce::Colour buttonDark  = juce::Colour::fromString ("FF193949");
const juce::Colour textDark    = juce::Colour::fromString ("FF1C1C1C");
const juce::Colour pink        = juce::Colour::fromString ("FFD368AC");
const juce::Colour idleGrey    = juce::Colour::fromString ("FF4C4C4C");
const juce::Colour skyBlue     = juce::Colour::fromString ("FF3cb3e2");
} // namespace UiPalette
