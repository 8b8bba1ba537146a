/*
 * Gives the automation code one replaceable view of live key and mouse-button state. By default
 * this is a platform reader. Tests swap it through ScopedKeyStateSource, which restores the
 * previous source on destruction. The current source is an atomic pointer, so each read and swap
 * is atomic.
 */
#include "ui/aaxautomation/KeyStateSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace tovAaxAutomation
{
namespace
{
class PlatformKeyStateSource final : public KeyStateSource
{
public:
    bool isDown (LiveKey key) const noexcept override
    {
       #if JUCE_WINDOWS
        // The high bit of the answer is set while the key is down.
        const auto virtualKey = [key]
        {
            switch (key)
            {
                case LiveKey::control:      return VK_CONTROL;
                case LiveKey::shift:        return VK_SHIFT;
                case LiveKey::alt:          return VK_MENU;
                case LiveKey::leftWindows:  return VK_LWIN;
                case LiveKey::rightWindows: return VK_RWIN;
                case LiveKey::leftMouse:    return VK_LBUTTON;
                case LiveKey::rightMouse:   return VK_RBUTTON;
                case LiveKey::middleMouse:  return VK_MBUTTON;
            }

            return 0;
        }();

        // GetAsyncKeyState reads the state at call time, not as of the last queued message.
        return (GetAsyncKeyState (virtualKey) & 0x8000) != 0;
       #else
        // Realtime modifiers give the current state, not the state attached to the last event.
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

        switch (key)
        {
            case LiveKey::control:      return mods.isCtrlDown();
            case LiveKey::shift:        return mods.isShiftDown();
            case LiveKey::alt:          return mods.isAltDown();
           #if JUCE_MAC
            // The command key plays the Windows key's part.
            case LiveKey::leftWindows:  return mods.isCommandDown();
           #else
            // The framework does not report the Windows (super) keys here.
            case LiveKey::leftWindows:  return false;
           #endif
            // Always false here, so off Windows the gesture rests on leftWindows alone (command on
            // Mac).
            case LiveKey::rightWindows: return false;
            case LiveKey::leftMouse:    return mods.isLeftButtonDown();
            case LiveKey::rightMouse:   return mods.isRightButtonDown();
            case LiveKey::middleMouse:  return mods.isMiddleButtonDown();
        }

        return false;
       #endif
    }
};

// Static storage keeps the default source valid for the whole program.
const PlatformKeyStateSource platformSource;

// Process-wide like the keyboard it reads; only tests replace it.
std::atomic<const KeyStateSource*> currentSource { &platformSource };
} // namespace

const KeyStateSource& keyStateSource() noexcept
{
    return *currentSource.load();
}

// exchange installs the new source and returns the old one in one atomic step. Only a pointer is
// kept, so the source must outlive the scope. Nested scopes restore correctly only when destroyed
// in reverse order.
ScopedKeyStateSource::ScopedKeyStateSource (const KeyStateSource& source) noexcept
    : previous (currentSource.exchange (&source))
{
}

ScopedKeyStateSource::~ScopedKeyStateSource()
{
    currentSource.store (previous);
}
} // namespace tovAaxAutomation
