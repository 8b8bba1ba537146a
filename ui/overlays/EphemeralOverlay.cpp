/*
 * Animates the component alpha of a filled, rounded shape through a small state machine stepped by
 * one timer. fadeIn, fadeOut and flash each set the mode, start alpha, rise or fall length and
 * tick count, then run the timer. timerCallback advances one tick and moves from startAlpha toward
 * targetAlpha while rising, or toward 0 while falling. When progress reaches 1 it switches phase
 * or stops. A flash turns its peak into the start of its fall and loops back to a rise until its
 * repeats run out.
 */
#include "ui/overlays/EphemeralOverlay.h"

#include <algorithm>

namespace
{
constexpr int tickIntervalMs = 16;
constexpr int ticksPerSecond = 60;
constexpr int fadeMs = 250;

/** How far (0..1) a part of durationMs has come after `ticks` ticks of
    1/60 s. Whole ticks, so a 60 ms rise always takes 4 of them. */
float progress (int ticks, int durationMs) noexcept
{
    // Comparing ticks × 1000 with durationMs × 60 in 64 bits needs no floating-point time. A
    // duration of 0 or less counts as 1 ms, which a single tick completes.
    const auto elapsedScaled = static_cast<juce::int64> (ticks) * 1000;
    const auto durationScaled = static_cast<juce::int64> (std::max (durationMs, 1)) * ticksPerSecond;

    if (elapsedScaled >= durationScaled)
        return 1.0f;

    return static_cast<float> (static_cast<double> (elapsedScaled) / static_cast<double> (durationScaled));
}
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    // Starts hidden and transparent, so the first fadeIn rises from 0.
    setVisible (false);
    setAlpha (0.0f);
    // Clicks pass through to whatever lies below.
    setInterceptsMouseClicks (false, false);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void EphemeralOverlay::setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft)
{
    cornerRadii = { topLeft, topRight, bottomRight, bottomLeft };
    repaint();
}

void EphemeralOverlay::start()
{
    setVisible (true);
    // Raises the overlay above its siblings without taking keyboard focus.
    toFront (false);
    startTimer (tickIntervalMs);
}

void EphemeralOverlay::fadeIn (float newTargetAlpha)
{
    const auto target = juce::jlimit (0.0f, 1.0f, newTargetAlpha);

    // A repeated call with the same target while visible does not restart the rise, whether it is
    // still running or already done.
    if (isVisible() && mode == fadeInMode && targetAlpha == target)
        return;

    mode = fadeInMode;
    riseMs = fadeMs;
    targetAlpha = target;
    // Starting from the present alpha lets a fade-in take over from a fade-out or flash without a
    // jump.
    startAlpha = getAlpha();
    elapsedTicks = 0;
    // A previous fadeOut or flash may have left the fall phase set.
    falling = false;
    start();
}

void EphemeralOverlay::fadeOut()
{
    fallMs = fadeMs;
    startAlpha = getAlpha();

    // An overlay already hidden or practically transparent is hidden at once instead of spending
    // 250 ms fading nothing.
    if (! isVisible() || startAlpha <= 0.001f)
    {
        stopTimer();
        setAlpha (0.0f);
        setVisible (false);
        return;
    }

    mode = fadeOutMode;
    elapsedTicks = 0;
    falling = true;
    startTimer (tickIntervalMs);
}

void EphemeralOverlay::flash (float peakAlpha, int newRiseMs, int newFallMs, int repeatCount)
{
    mode = flashMode;
    riseMs = newRiseMs;
    fallMs = newFallMs;
    targetAlpha = juce::jlimit (0.0f, 1.0f, peakAlpha);
    repeats = repeatCount;
    // A flash always rises from 0, whatever the overlay showed before.
    startAlpha = 0.0f;
    elapsedTicks = 0;
    falling = false;
    setAlpha (0.0f);
    start();
}

void EphemeralOverlay::timerCallback()
{
    ++elapsedTicks;

    if (! falling)
    {
        const auto e = progress (elapsedTicks, riseMs);
        setAlpha (startAlpha + (targetAlpha - startAlpha) * e);

        if (e >= 1.0f)
        {
            if (mode == flashMode)
            {
                // The peak becomes the starting alpha of the fall, so the fall runs from
                // targetAlpha down to 0.
                startAlpha = targetAlpha;
                falling = true;
                elapsedTicks = 0;
            }
            else
            {
                stopTimer();
            }
        }
    }
    else
    {
        const auto e = progress (elapsedTicks, fallMs);
        // Falls linearly from startAlpha. Example: startAlpha 0.2 and fallMs 300 take 18 ticks,
        // and after 9 of them the alpha is 0.1.
        setAlpha ((1.0f - e) * startAlpha);

        if (e >= 1.0f)
        {
            // A count of 0 or less is the last flash too, not an endless one.
            const auto lastFlash = mode != flashMode || repeats <= 1;
            // repeats counts the flashes still to run, including the current one. Example:
            // flash(…, 3) ends three falls with repeats at 3, 2 and 1, and stops on the third.
            repeats = std::max (0, repeats - 1);

            if (lastFlash)
            {
                stopTimer();
                setVisible (false);
            }
            else
            {
                startAlpha = 0.0f;
                falling = false;
                elapsedTicks = 0;
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    const auto bounds = getLocalBounds().toFloat();
    // Every rounded corner uses the largest radius, and a corner of 0 or less stays square.
    // Example: radii 8, 8, 0, 0 round only the top corners, at 8.
    const auto largest = *std::max_element (cornerRadii.begin(), cornerRadii.end());

    if (largest <= 0.0f)
    {
        g.fillRect (bounds);
        return;
    }

    juce::Path shape;
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), largest, largest,
                               cornerRadii[0] > 0.0f, cornerRadii[1] > 0.0f, cornerRadii[3] > 0.0f, cornerRadii[2] > 0.0f);
    g.fillPath (shape);
}
