/*
 * Draws the resize button's bracket icon and fades its brightness between 72 % and full white over
 * 250 ms. The mouse overrides track whether a press began on the button. Each mouse or menu-state
 * change calls updateHoverTarget, which restarts a 16 ms timer only when the lit target flips.
 * timerCallback then interpolates from the value at that moment.
 */
#include "ui/rescale/ResizeButton.h"

#include "ui/support/UiClock.h"

namespace tovRescale
{
namespace
{
constexpr double hoverFadeMs = 250.0;

juce::Path makeIcon()
{
    // Two corner brackets with their diagonals pointing outward, 24 x 24 design box.
    juce::Path p;
    p.startNewSubPath (4.0f, 10.0f);
    p.lineTo (4.0f, 4.0f);
    p.lineTo (10.0f, 4.0f);
    p.startNewSubPath (4.0f, 4.0f);
    p.lineTo (10.0f, 10.0f);
    p.startNewSubPath (20.0f, 14.0f);
    p.lineTo (20.0f, 20.0f);
    p.lineTo (14.0f, 20.0f);
    p.startNewSubPath (20.0f, 20.0f);
    p.lineTo (14.0f, 14.0f);
    return p;
}
} // namespace

ResizeButton::ResizeButton()
    : juce::Button ("Interface size"), icon (makeIcon())
{
    setTooltip ("Interface size");
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

ResizeButton::~ResizeButton()
{
    stopTimer();
}

void ResizeButton::setMenuOpen (bool isOpen)
{
    menuOpen = isOpen;
    updateHoverTarget();
    repaint();
}

void ResizeButton::clicked()
{
    const auto action = onActivate;

    if (action)
        action();
}

void ResizeButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    updateHoverTarget();
}

void ResizeButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    updateHoverTarget();
}

void ResizeButton::mouseDown (const juce::MouseEvent& event)
{
    // Set before the base call, so that mouseDrag and mouseUp know this press started here.
    pressedHere = true;
    juce::Button::mouseDown (event);
    updateHoverTarget();
}

void ResizeButton::mouseDrag (const juce::MouseEvent& event)
{
    // A drag from a press that began elsewhere skips the base class, so it cannot put the button
    // into the down state.
    if (pressedHere)
        juce::Button::mouseDrag (event);

    updateHoverTarget();
}

void ResizeButton::mouseUp (const juce::MouseEvent& event)
{
    if (pressedHere)
    {
        pressedHere = false;
        // The base mouseUp can fire clicked and so onActivate, which may delete this button. The
        // SafePointer is then null, and no member is touched.
        const SafePointer<ResizeButton> self (this);
        juce::Button::mouseUp (event);

        if (self == nullptr)
            return;
    }
    else
    {
        // A release without a press of our own only refreshes the over/normal state and never
        // clicks.
        setState (isMouseOver (true) ? buttonOver : buttonNormal);
    }

    updateHoverTarget();
}

void ResizeButton::updateHoverTarget()
{
    // Lit while the menu is open, hovered or held; leaving the button with the menu open keeps the
    // target at 1.
    const auto target = (menuOpen || isOver() || isDown()) ? 1.0f : 0.0f;

    if (target == hoverTarget)
        return;

    // Starting from the current value, not the old target, lets a reversed fade turn round
    // smoothly: at 0.4 on the way back to 0 it falls from 0.4.
    hoverFrom = hoverValue;
    hoverTarget = target;
    hoverStartMs = TovUI::nowHighResolutionMs();
    startTimer (16);
}

void ResizeButton::timerCallback()
{
    // t runs from 0 to 1 over 250 ms; 125 ms into a fade from 0 to 1 gives 0.5.
    const auto t = juce::jlimit (0.0, 1.0, (TovUI::nowHighResolutionMs() - hoverStartMs) / hoverFadeMs);
    hoverValue = hoverFrom + (hoverTarget - hoverFrom) * (float) t;
    repaint();

    if (t >= 1.0)
        stopTimer();
}

void ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    // 6 px inset on every side; a button 12 px wide or narrower draws nothing.
    const auto area = juce::Rectangle<float> (6.0f, 6.0f,
                                              (float) juce::jmax (0, getWidth() - 12),
                                              (float) juce::jmax (0, getHeight() - 12));

    if (area.isEmpty())
        return;

    // The icon spans 16 x 16 design units (4 to 20) and gets 0.875 of margin on each side before
    // fitting, leaving room for the stroked ends.
    const auto iconBounds = icon.getBounds().expanded (0.875f);
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (iconBounds, area);

    // Alpha runs from 0.72 at rest to 1.0 when fully lit; a hoverValue of 0.5 gives 0.86.
    g.setColour (juce::Colours::white.withAlpha (0.72f + 0.28f * juce::jlimit (0.0f, 1.0f, hoverValue)));
    g.strokePath (icon, juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), fit);
}
} // namespace tovRescale
