/*
 * Sends the call-out box's escape key and clicks outside it to the surface's closeMenu, so the
 * menu fades out instead of the box closing at once.
 */
#include "ui/rescale/MenuBox.h"

#include "ui/rescale/Surface.h"

namespace tovRescale
{
MenuBox::MenuBox (Surface& owner, juce::Component& menu, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : juce::CallOutBox (menu, areaToPointTo, parent), surface (owner)
{
}

bool MenuBox::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they stay available to other key listeners.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    surface.closeMenu();
    return true;
}

void MenuBox::inputAttemptWhenModal()
{
    surface.closeMenu();
}
} // namespace tovRescale
