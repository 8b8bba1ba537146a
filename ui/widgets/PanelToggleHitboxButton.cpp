/*
 * Keeps an eased hover amount for an invisible text button: enter and press aim it at 1, exit at
 * 0, and a 16 ms timer moves it along a 250 ms smoothstep.
 */
#include "ui/widgets/PanelToggleHitboxButton.h"

#include "ui/support/UiClock.h"

namespace
{
constexpr int frameIntervalMs = 16;
constexpr float hoverFadeMs = 250.0f;
} // namespace

PanelToggleHitboxButton::PanelToggleHitboxButton (const juce::String& name)
    : juce::TextButton (name)
{
}

PanelToggleHitboxButton::~PanelToggleHitboxButton()
{
    stopTimer();
}

void PanelToggleHitboxButton::animateHoverTo (float target)
{
    // Starting from the current amount lets a reversal mid-fade continue from where it is.
    hoverStart = hoverValue;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartTimeMs = TovUI::nowMs();
    startTimer (frameIntervalMs);
}

void PanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void PanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void PanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    // The base press handler may remove or delete this button, so the fade starts only if it still
    // exists.
    const juce::WeakReference<juce::Component> alive (this);
    juce::TextButton::mouseDown (e);

    if (alive.get() != nullptr)
        animateHoverTo (1.0f);
}

void PanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}

void PanelToggleHitboxButton::timerCallback()
{
    const auto elapsed = static_cast<float> (TovUI::elapsedMs (TovUI::nowMs(), hoverStartTimeMs));
    const auto t = juce::jlimit (0.0f, 1.0f, elapsed / hoverFadeMs);
    // Smoothstep from start to target: at 125 ms t is 0.5 and the amount is halfway; at 62.5 ms t
    // is 0.25, eased 0.156.
    hoverValue = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
