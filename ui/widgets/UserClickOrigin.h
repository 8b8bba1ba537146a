#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Tells a user's click from the click notifications the framework sends for
    toggle changes made in code. JUCE's ButtonParameterAttachment sets the
    toggle state with a notification on every parameter change (automation,
    preset loads, its own first update), and setToggleState (..., sendNotification)
    does the same: all of them run onClick and Button::Listener::buttonClicked
    exactly like a mouse click.

    Inside onClick or buttonClicked, isUserClick() is true only when the
    notification comes from the user pressing or releasing the mouse on this
    button, or activating it with the keyboard or an accessibility client
    (both go through Button::triggerClick). Work that belongs to user clicks
    alone (flashes, holds, animations) checks it; parameter writes don't need to.
    It stays true for the whole delivery of that click, so a toggle change the
    owner makes on the same button from inside its own click handler reads as
    the user's too. */
class UserClickOrigin
{
public:
    bool isUserClick() const noexcept { return userActionDepth > 0; }

protected:
    UserClickOrigin() = default;
    ~UserClickOrigin() = default;

    /** Runs a framework handler that may click the button, marked as the user's.
        The button may be deleted by its own click, hence the weak reference. */
    template <typename Handler>
    void runAsUserAction (juce::Component& self, Handler&& handler)
    {
        const juce::WeakReference<juce::Component> alive (&self);
        ++userActionDepth;
        handler();

        if (alive.get() != nullptr)
            --userActionDepth;
    }

private:
    int userActionDepth = 0;

    JUCE_DECLARE_NON_COPYABLE (UserClickOrigin)
};
