#pragma once

#include "ui/dialog/TovDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace TovDialog
{
/** Base of everything a dialog shows: a soft panel card. It carries the
    dialog's look-and-feel but does not install it: the dialog's setup puts it
    on the host, so that the card and all its children draw with it. */
class TovModalContent : public juce::Component
{
public:
    TovModalContent();
    ~TovModalContent() override = default;

    /** Whether a plain Return confirms the dialog (Ctrl+Return always does). */
    virtual bool acceptsReturn() const  { return true; }

    TovDialogLookAndFeel& getDialogLookAndFeel() noexcept  { return lookAndFeel; }

    void paint (juce::Graphics& g) override;

    static constexpr float panelCornerRadius = 12.0f;

private:
    TovDialogLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovModalContent)
};
} // namespace TovDialog
