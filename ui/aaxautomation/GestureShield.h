#pragma once

#include "ui/aaxautomation/AaxAutomationEditor.h"

#include <utility>

namespace tovAaxAutomation
{
/** The transparent top layer of an AAX editor. It lets every click through
    except a left click with the automation gesture held on a parameter
    control; that one it takes, remembering the control's parameter index.
    Kept above every later child of the editor and as large as the editor. */
class Editor::GestureShield final : public juce::Component,
                                    private juce::ComponentListener
{
public:
    explicit GestureShield (Editor& editor);
    ~GestureShield() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool hitTest (int x, int y) override;

    /** The parameter index of the last claimed click; -1 before the first and
        after a click that found no usable parameter. */
    int getLastHitIndex() const noexcept { return lastHitIndex; }

    Editor& getEditor() const noexcept { return editor; }

private:
    friend std::pair<bool, int> findParameterIndexAt (GestureShield&, juce::Point<int>);

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;

    int lastHitIndex = -1;
    Editor& editor;
    bool searching = false;
    bool reordering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
};

/** The parameter control under a point of the shield (shield coordinates):
    found when a component on the way from the deepest one up to the editor
    answers through ParameterHitTest or carries a tag, stopping at the first
    disabled one; text fields never count. A found index that is out of the
    processor's range or not automatable becomes -1. */
std::pair<bool, int> findParameterIndexAt (Editor::GestureShield& shield, juce::Point<int> point);
} // namespace tovAaxAutomation
