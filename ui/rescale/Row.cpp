/*
 * Paints one scale step of the menu and fades its hover fill. Entering or leaving restarts a 16 ms
 * timer that moves hoverValue from its current value to 1 or 0 over 250 ms. paintButton draws the
 * fill at that alpha, the accent bar when the row is current, and the label.
 */
#include "ui/rescale/Row.h"

#include "ui/support/UiClock.h"

namespace tovRescale
{
namespace
{
constexpr float hoverFadeMs = 250.0f;
} // namespace

Row::Row (int stepPercent, const juce::Font& rowFont)
    : juce::Button (juce::String (stepPercent) + "%"), percent (stepPercent), font (rowFont)
{
    setWantsKeyboardFocus (false);
}

Row::~Row()
{
    stopTimer();
}

void Row::setCurrent (bool shouldBeCurrent)
{
    current = shouldBeCurrent;
    repaint();
}

void Row::setRoundedCorners (bool top, bool bottom)
{
    roundTop = top;
    roundBottom = bottom;
    repaint();
}

void Row::clicked()
{
    const auto action = onActivate;

    if (action)
        action();
}

void Row::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    animateHoverTo (1.0f);
}

void Row::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    animateHoverTo (0.0f);
}

void Row::animateHoverTo (float target)
{
    // A fade restarts from the current value, so leaving halfway through a fade-in fades out from
    // there.
    hoverFrom = hoverValue;
    hoverTarget = target;
    hoverStartMs = TovUI::nowMs();
    startTimer (16);
}

void Row::timerCallback()
{
    // Clamped at 1 so that a late tick ends exactly on the target; 100 ms after the start t is
    // 0.4.
    const auto t = juce::jmin (1.0f, (float) TovUI::elapsedMs (TovUI::nowMs(), hoverStartMs) / hoverFadeMs);
    hoverValue = hoverFrom + (hoverTarget - hoverFrom) * t;
    repaint();

    if (t >= 1.0f)
        stopTimer();
}

void Row::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();

    if (hoverValue > 0.0f)
    {
        juce::Path fill;
        // The surface rounds only the first row's top and the last row's bottom, so the fill
        // follows the menu plate's 12 px corners.
        fill.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  12.0f, 12.0f, roundTop, roundTop, roundBottom, roundBottom);
        g.setColour (juce::Colour (0xFF4C4C4C).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, hoverValue)));
        g.fillPath (fill);
    }

    if (current)
    {
        g.setColour (juce::Colour (0xFFD366AC));
        // A 2 x 16 bar at x 10, centred vertically: in a 32 px row it spans y 8 to 24.
        g.fillRoundedRectangle (10.0f, ((float) getHeight() - 16.0f) * 0.5f, 2.0f, 16.0f, 1.0f);
    }

    g.setColour (current ? juce::Colour (0xFFF2F0E9) : juce::Colour::fromRGB (160, 160, 160));
    g.setFont (font);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace tovRescale
