#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TovDialog
{
/** What a component must offer to show dialogs: it owns the hosts that
    showDialog hands it and deletes each one when its fade-out has ended.
    The editor implements it; ui/ cannot name the editor itself. */
class DialogHostStack
{
public:
    virtual ~DialogHostStack() = default;

    /** Takes the host over, shows it over the whole component on top of
        everything else and gives it keyboard focus. Returns the host, or
        null when given null. */
    virtual juce::Component* pushDialogHost (std::unique_ptr<juce::Component> host) = 0;

    /** Deletes a host given earlier (and its content); anything else is ignored. */
    virtual void removeDialogHost (juce::Component* host) = 0;
};
} // namespace TovDialog
