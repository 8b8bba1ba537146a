#pragma once

#include "ui/widgets/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TovDialog
{
/** The A/B state actions dropped down under the slot buttons: a header row
    (the editor passes "Copy A to B" or "Copy B to A"), "Copy state", "Paste
    state" and "Reset to default", stacked as 32 px bars. A click runs the
    row's callback, then the close function. Draws nothing itself; sized by
    its owner (160 x 128 shows all four rows). */
class TovStateMenu : public juce::Component
{
public:
    TovStateMenu (const juce::String& headerText, bool pasteEnabled, std::function<void()> onHeader,
                  std::function<void()> onCopy, std::function<void()> onPaste, std::function<void()> onReset,
                  std::function<void()> closeFunction);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setUpRow (BarButton& row, std::function<void()> callback, bool roundTop, bool roundBottom);

    BarButton headerRow;
    BarButton copyRow;
    BarButton pasteRow;
    BarButton resetRow;
    std::function<void()> close;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovStateMenu)
};
} // namespace TovDialog
