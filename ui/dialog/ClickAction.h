#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TovDialog
{
/** Sets a button's click action so that the action may delete the button
    (and whatever owns it): the action runs from a copy held on the stack,
    and nothing of the button is touched afterwards. An empty action clears
    the click. */
void setClickAction (juce::Button& button, std::function<void()> action);
} // namespace TovDialog
