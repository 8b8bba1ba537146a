#include "ui/dialog/TovDialogTextEditor.h"

namespace TovDialog
{
bool TovDialogTextEditor::keyPressed (const juce::KeyPress& key)
{
    // The framework's field swallows Escape; handing it on lets the dialog cancel.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    // onReturn may close the dialog and end with this field deleted, so the
    // framework's handling, which reads the field after returnPressed, is
    // bypassed here.
    if (key == juce::KeyPress::returnKey && onReturn)
    {
        const auto action = onReturn;
        action();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void TovDialogTextEditor::returnPressed()
{
    if (onReturn)
    {
        const auto action = onReturn;
        action();
        return;
    }

    juce::TextEditor::returnPressed();
}
} // namespace TovDialog
