#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TovDialog
{
/** A dialog's text field. Return runs onReturn (or, without one, the
    framework's own Return handling) and stays with the field; Escape is left
    to the dialog, which cancels. */
class TovDialogTextEditor : public juce::TextEditor
{
public:
    TovDialogTextEditor() = default;

    /** Run when Return is pressed in the field; it may close the dialog. */
    std::function<void()> onReturn;

    bool keyPressed (const juce::KeyPress& key) override;
    void returnPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovDialogTextEditor)
};
} // namespace TovDialog
