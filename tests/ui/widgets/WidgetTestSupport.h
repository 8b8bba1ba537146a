#pragma once

#include "ui/support/UiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiro::test
{
/** A mouse event on a component, as the framework would deliver it. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods = {}, juce::Point<float> mouseDownPosition = {},
                                        int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             mouseDownPosition, now, numberOfClicks, position != mouseDownPosition);
}

inline juce::ModifierKeys leftButton (int extraFlags = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags);
}

inline juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
}

/** Steps a component's 16 ms timer by hand: advance the clock, then tick. */
template <typename Ticked>
void tick (TovUI::ManualUiClock& clock, Ticked& component, int ticks = 1, juce::uint32 intervalMs = 16)
{
    for (int i = 0; i < ticks; ++i)
    {
        clock.advance (intervalMs);
        component.timerCallback();
    }
}

/** The component painted on its own, at scale 1. */
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** Largest per-channel difference, ignoring alpha. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** The pixel of an area that differs most from a background colour: inside
    a text area, a glyph's core, which carries the text colour. */
inline juce::Colour mostDifferentPixel (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Colour best = background;
    int bestDistance = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto d = colourDistance (pixel, background);

            if (d > bestDistance)
            {
                bestDistance = d;
                best = pixel;
            }
        }

    return best;
}
} // namespace kiro::test
