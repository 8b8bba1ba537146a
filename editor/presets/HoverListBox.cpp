/*
 * Tracks which row of a list box is under the mouse and repaints the rows the pointer leaves and
 * enters, so that the model can paint a hover highlight. The rows receive mouse events before the
 * list does, so the list also registers itself as a mouse listener on the viewport's content and
 * its children. It tries this in the constructor and again in resized, because the content may not
 * exist yet at construction; the destructor unregisters it. To find the row, each position is
 * converted into list coordinates and offset by the scroll position. Wheel events are handed to
 * the scroll bars by hand.
 */
#include "editor/presets/HoverListBox.h"

namespace TovDialog
{
HoverListBox::HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel)
    : juce::ListBox (listName, listModel)
{
    listenToContent();
}

HoverListBox::~HoverListBox()
{
    // The SafePointer yields null if the content was deleted first; the listener is removed only
    // if it was actually added.
    if (auto* content = listenedContent.getComponent(); listeningToContent && content != nullptr)
        content->removeMouseListener (this);

    onHoverExit = nullptr;
}

void HoverListBox::listenToContent()
{
    // The flag limits this to a single registration, however often resized calls it.
    if (listeningToContent)
        return;

    if (auto* view = getViewport())
    {
        if (auto* content = view->getViewedComponent())
        {
            // Passing true also delivers events from the content's children, which are the row
            // components.
            content->addMouseListener (this, true);
            listenedContent = content;
            listeningToContent = true;
        }
    }
}

void HoverListBox::setHoveredRow (int row)
{
    // Returning early skips the repaints for every move that stays within one row.
    if (row == hoveredRow)
        return;

    const auto oldRow = hoveredRow;
    hoveredRow = row;

    if (oldRow >= 0)
        repaintRow (oldRow);
    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    // Events from rows arrive in the row's own coordinates; converting them makes positions from
    // rows and from the list comparable.
    const auto local = e.getEventRelativeTo (this);
    auto row = -1;

    if (local.x >= 0 && local.x < getWidth() && getRowHeight() > 0)
    {
        const auto* view = getViewport();
        const auto viewY = view != nullptr ? view->getViewPositionY() : 0;
        const auto viewTop = view != nullptr ? view->getY() : 0;
        // For example, with the viewport at y 0 scrolled by 56 and rows 28 px tall, a mouse at y
        // 40 gives 96, which is row 3.
        const auto y = local.y + viewY - viewTop;

        // A negative y lies above the first row, and a row at or past the model's count is empty
        // space; both mean no row.
        row = y < 0 ? -1 : y / getRowHeight();
        if (getModel() == nullptr || row >= getModel()->getNumRows())
            row = -1;
    }

    setHoveredRow (row);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging updates the hover the same way moving does, so the highlight follows a
    // press-and-drag.
    mouseMove (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    setHoveredRow (-1);

    if (onHoverExit != nullptr)
        onHoverExit();
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events of the rows reach this list as their listener and the viewport
    // by bubbling: a smooth wheel there is the viewport's alone.
    const auto* content = getViewport() != nullptr ? getViewport()->getViewedComponent() : nullptr;
    const auto fromContent = content != nullptr
                             && (e.eventComponent == content || content->isParentOf (e.eventComponent));

    if (wheel.isSmooth && fromContent)
        return;

    auto used = false;

    // A horizontal delta marks the event as used but falls through, so a diagonal wheel can move
    // both scroll bars.
    if (! juce::approximatelyEqual (wheel.deltaX, 0.0f) && getHorizontalScrollBar().isVisible())
    {
        getHorizontalScrollBar().mouseWheelMove (e, wheel);
        used = true;
    }

    if (! juce::approximatelyEqual (wheel.deltaY, 0.0f) && getVerticalScrollBar().isVisible())
    {
        getVerticalScrollBar().mouseWheelMove (e, wheel);
        return;
    }

    // This runs only when neither bar took the event; the base Component passes it on to the
    // parent.
    if (! used)
        juce::Component::mouseWheelMove (e, wheel);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    // Once the base class has laid out the viewport, its content may exist, so registering is
    // tried again.
    listenToContent();
}
} // namespace TovDialog
