#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TovDialog
{
/** A list box that knows which row is under the mouse, so that its model can
    paint a hover pill. It listens to the rows as well as to itself, because
    the rows take the mouse events before the list does. */
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    /** The row under the mouse, -1 for none. */
    int getHoveredRow() const noexcept { return hoveredRow; }

    /** Called when the mouse leaves; may be empty. */
    std::function<void()> onHoverExit;

private:
    void listenToContent();
    void setHoveredRow (int row);

    bool listeningToContent = false;
    int hoveredRow = -1;
    juce::Component::SafePointer<juce::Component> listenedContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
} // namespace TovDialog
