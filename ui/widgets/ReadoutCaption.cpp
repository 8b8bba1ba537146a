#include "ui/widgets/ReadoutCaption.h"

void ReadoutCaption::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    // The base copies the typed text in and hides the editor, which runs
    // onEditorHide; the caption may be gone when it returns.
    const juce::Component::SafePointer<ReadoutCaption> self (this);
    committing = true;
    juce::Label::textEditorReturnKeyPressed (field);
    if (self != nullptr)
        committing = false;
}
