/*
 * Implements the shield's claim in two stages. hitTest accepts a point only while the left button
 * and the gesture are live, no modal component is open, and a parameter control lies below; every
 * other click falls through. mouseDown then records the index. Listener callbacks keep the shield
 * as large as the editor and above its children.
 */
#include "ui/aaxautomation/GestureShield.h"

#include "ui/aaxautomation/AutomationGesture.h"
#include "ui/aaxautomation/KeyStateSource.h"
#include "ui/aaxautomation/ParameterHitTest.h"
#include "ui/aaxautomation/ParameterTagging.h"

namespace tovAaxAutomation
{
Editor::GestureShield::GestureShield (Editor& owner)
    : editor (owner)
{
    // Never takes keyboard focus and stays out of accessibility. It takes clicks for itself only;
    // it has no children.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    setAccessible (false);
    editor.addAndMakeVisible (this);
    // Sized now, and again on every editor resize through componentMovedOrResized.
    setBounds (editor.getLocalBounds());
    editor.addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    editor.removeComponentListener (this);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // The searching flag makes the shield transparent while findParameterIndexAt probes beneath
    // it.
    if (searching
        || ! keyStateSource().isDown (LiveKey::leftMouse)
        || isAutomationGestureHeld() == 0
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return false;

    return findParameterIndexAt (*this, { x, y }).first;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
{
    // Reset first so an early return leaves -1 instead of a stale index.
    lastHitIndex = -1;

    if (isAutomationGestureHeld() == 0)
        return;

    const auto& mods = event.mods;

    // Checks the event's own buttons as well as the live state.
    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
        return;

    const auto found = findParameterIndexAt (*this, event.getPosition());
    lastHitIndex = found.first ? found.second : -1;
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (editor.getLocalBounds());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // toFront changes the editor's children and calls back here; the flag stops that recursion.
    if (reordering)
        return;

    // Overlays and dialog hosts added later must stay below the shield.
    const juce::ScopedValueSetter<bool> guard (reordering, true);
    toFront (false);
}

std::pair<bool, int> findParameterIndexAt (Editor::GestureShield& shield, juce::Point<int> point)
{
    // The shield must not find itself while it asks what lies below.
    const juce::ScopedValueSetter<bool> guard (shield.searching, true);

    auto& editor = shield.getEditor();
    const auto editorPoint = editor.getLocalPoint (&shield, point);
    auto* deepest = editor.getComponentAt (editorPoint);

    // A point with no child, or only the editor, is not claimed.
    if (deepest == nullptr || deepest == &editor)
        return { false, -1 };

    for (auto* c = deepest; c != nullptr && c != &editor; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return { false, -1 };

    // The walk stops at the first disabled ancestor. A ParameterHitTest answer takes precedence
    // over a tag on the same component.
    for (auto* c = deepest; c != nullptr && c != &editor && c->isEnabled(); c = c->getParentComponent())
    {
        int index = -1;

        if (auto* hitTest = dynamic_cast<ParameterHitTest*> (c))
            index = hitTest->getParameterIndexAt (c->getLocalPoint (&editor, editorPoint));
        else if (c->getProperties().contains (tovAaxAutomationParameter))
            index = (int) c->getProperties()[tovAaxAutomationParameter];
        else
            continue;

        const auto& parameters = editor.processor.getParameters();

        if (! juce::isPositiveAndBelow (index, parameters.size()) || ! parameters[index]->isAutomatable())
            index = -1;

        // Claims the click even when the index became -1, so the control still does not react.
        return { true, index };
    }

    return { false, -1 };
}
} // namespace tovAaxAutomation
