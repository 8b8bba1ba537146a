#pragma once

#include <juce_graphics/juce_graphics.h>

/** The named colours of the user interface. Some share a value; they stay
    separate so that one role can change without the other. */
namespace UiPalette
{
extern const juce::Colour buttonLight;
extern const juce::Colour controlDark;
extern const juce::Colour barGrey;
extern const juce::Colour teal;
extern const juce::Colour deepBlue;
extern const juce::Colour offWhite;
extern const juce::Colour fieldDark;
extern const juce::Colour midGrey;
extern const juce::Colour navy;
extern const juce::Colour hoverGrey;
extern const juce::Colour buttonDark;
extern const juce::Colour textDark;
extern const juce::Colour pink;
extern const juce::Colour idleGrey;
extern const juce::Colour skyBlue;
} // namespace UiPalette
