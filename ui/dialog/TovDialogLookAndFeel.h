#pragma once

#include "ui/lookandfeel/TovGlobalLNF.h"

/** The look of a dialog and its children: rounded text fields with a white
    ring only while they have keyboard focus, and no window chrome. */
class TovDialogLookAndFeel : public TovGlobalLNF
{
public:
    TovDialogLookAndFeel() = default;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

    static constexpr float fieldCornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovDialogLookAndFeel)
};
