/*
 * A transparent layer on which every point counts as a hit. Each mouse-down goes to onClick when
 * one is set, and painting draws nothing.
 */
#include "ui/overlays/ClickDismissOverlay.h"

ClickDismissOverlay::ClickDismissOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

ClickDismissOverlay::~ClickDismissOverlay() = default;

void ClickDismissOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}

bool ClickDismissOverlay::hitTest (int, int)
{
    return true;
}

void ClickDismissOverlay::paint (juce::Graphics&)
{
}
