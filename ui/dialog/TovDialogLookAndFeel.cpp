/*
 * Draws dialog text fields as rounded rectangles filled with each field's own background colour,
 * with a white 2 px ring only while the field or one of its children has keyboard focus. Resizable
 * and document windows get no border and no title bar.
 */
#include "ui/dialog/TovDialogLookAndFeel.h"

void TovDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), fieldCornerRadius);
}

void TovDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The true argument counts focus held by a child of the field, so the ring stays while the
    // field's inner parts are focused.
    if (! editor.hasKeyboardFocus (true))
        return;

    g.setColour (juce::Colours::white);
    // Offsetting by half a pixel and shrinking by one keeps the rectangle's edge inside the width
    // by height area.
    g.drawRoundedRectangle (0.5f, 0.5f, static_cast<float> (width - 1), static_cast<float> (height - 1),
                            fieldCornerRadius, 2.0f);
}

// Both window methods are left empty, so a window drawn with this look has no frame.
void TovDialogLookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&)
{
}

void TovDialogLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                       const juce::Image*, bool)
{
}
