#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tovrin::ui
{
/** A dialog's message: centred, wrapped to the label's width (a word too
    long for a line is broken between characters), vertically centred when
    it fits and scrolled by the wheel or a thin scroll bar at the right edge
    when it does not. Not editable, so it never takes keyboard focus. */
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    /** Height needed to show the whole text at this width. */
    int getHeightForWidth (int width) const;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    const juce::ScrollBar& getScrollBar() const noexcept  { return scrollBar; }
    float getTextHeight() const noexcept                   { return textHeight; }

    /** Space kept free at the right for the scroll bar. */
    static constexpr int scrollBarGutter = 14;
    static constexpr int scrollBarWidth = 10;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    juce::TextLayout layOut (int width) const;

    juce::ScrollBar scrollBar { true };
    juce::TextLayout layout;
    float textHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace Tovrin::ui
