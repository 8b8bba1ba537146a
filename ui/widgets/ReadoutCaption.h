#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The caption under a fader: it shows the fader's name or, after a touch, its
    value, and takes a typed value on double-click. The framework tells its
    hide callback nothing of how the edit ended, and after Escape or a lost
    focus the caption still holds the value it showed, which reads as a number:
    so it says whether the edit is being committed with Return. */
class ReadoutCaption final : public juce::Label
{
public:
    ReadoutCaption() = default;

    /** True only while the typed text is taken, inside onEditorHide. */
    bool isCommittingEdit() const noexcept { return committing; }

protected:
    void textEditorReturnKeyPressed (juce::TextEditor& field) override;

private:
    bool committing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutCaption)
};
