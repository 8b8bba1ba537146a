/*
 * Builds the right-click menu on the A and B slot buttons: copy the slot to the other one, copy to
 * the clipboard, paste, and reset to defaults. The menu opens in a CallOutBox tracked through
 * stateMenuCallout. Each row captures a WeakEditor and does nothing if the editor is gone. After a
 * row changes a slot, the editor refreshes that slot's mirror, follows the info panel only if the
 * active slot changed, and flashes the slot's button.
 */
#include "editor/KIROAudioProcessorEditor.h"
#include "editor/StateClipboard.h"
#include "ui/dialog/TovStateMenu.h"

namespace
{
// The callout fades in over this many milliseconds.
constexpr int calloutFadeMs = 250;
constexpr int menuWidth = 160;
constexpr int menuHeight = 128;
// The anchor area is moved this many pixels up before the callout is placed.
constexpr int anchorLiftPx = 12;
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::installStateMenuCallbacks()
{
    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (0, &slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (1, &slotBButton); };
}

juce::CallOutBox* KIROAudioProcessorEditor::getStateMenuCallout() const noexcept
{
    // Null once the callout has been deleted, or if the tracked component is not a CallOutBox.
    return dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent());
}

void KIROAudioProcessorEditor::showStateMenu (int slot, BarButton* anchor)
{
    if (isClosing)
        return;

    const auto s = juce::jlimit (0, 1, slot);
    // The other slot: 0 gives 1, 1 gives 0.
    const auto other = 1 - s;

    // Only one menu is open at a time: a showing one is closed before the new one is built.
    if (auto* open = getStateMenuCallout(); open != nullptr && open->isShowing())
        closeStateMenu();

    closePresetBrowser();

    // Whether paste is enabled is decided once, when the menu opens.
    const auto pasteEnabled = kiro::canPasteClipboard (processor);

    // Each row may be the last thing this editor does: the host can close it
    // from a parameter change. Every callback checks the editor first.
    const WeakEditor weakEditor (this);
    auto menu = std::make_unique<TovDialog::TovStateMenu> (
        s == 0 ? "Copy A to B" : "Copy B to A", pasteEnabled,
        [weakEditor, s, other]
        {
            auto* editor = weakEditor.getComponent();
            if (editor != nullptr && editor->processor.copySlot (s, other))
            {
                editor->refreshSlotMirror (other);
                editor->followActiveSlotInfoPanel (other);
                editor->flashSlotButton (other);
            }
        },
        [weakEditor, s]
        {
            auto* editor = weakEditor.getComponent();
            if (editor != nullptr && editor->copySlotToClipboard (s))
                editor->flashSlotButton (s);
        },
        [weakEditor, s]
        {
            auto* editor = weakEditor.getComponent();
            if (editor != nullptr && editor->pasteClipboardIntoSlot (s))
                editor->flashSlotButton (s);
        },
        [weakEditor, s]
        {
            auto* editor = weakEditor.getComponent();
            if (editor != nullptr && editor->processor.resetSlotToDefaults (s))
            {
                editor->refreshSlotMirror (s);
                editor->followActiveSlotInfoPanel (s);
                editor->flashSlotButton (s);
            }
        },
        [weakEditor]
        {
            if (auto* editor = weakEditor.getComponent())
                editor->closeStateMenu();
        });

    menu->setSize (menuWidth, menuHeight);

    // The button's bounds are converted from its parent's coordinates into the editor's; without
    // an anchor an empty area at the origin is used.
    auto anchorArea = anchor != nullptr ? getLocalArea (anchor->getParentComponent(), anchor->getBounds())
                                        : juce::Rectangle<int>();
    anchorArea = anchorArea.translated (0, -anchorLiftPx);

    auto& callout = juce::CallOutBox::launchAsynchronously (std::move (menu), anchorArea, this);

    if (calloutLookAndFeel != nullptr && &callout.getLookAndFeel() != calloutLookAndFeel.get())
        callout.setLookAndFeel (calloutLookAndFeel.get());
    callout.setArrowSize (0.0f);
    // Placed again without the border and arrow of the look it was made with.
    callout.updatePosition (anchorArea, getLocalBounds());
    // The editor registers itself as a listener on the callout.
    callout.addComponentListener (this);
    // Starts fully transparent so the fade-in runs from zero.
    callout.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&callout, calloutFadeMs);

    // Kept so getStateMenuCallout and closeStateMenu can find the open menu later.
    stateMenuCallout = &callout;
    updateOverlayOrder();
}

//==============================================================================
bool KIROAudioProcessorEditor::copySlotToClipboard (int slot)
{
    // The clipboard's lock is taken before the processor's stateLock, inside.
    return kiro::copySlotToClipboard (processor, juce::jlimit (0, 1, slot));
}

bool KIROAudioProcessorEditor::pasteClipboardIntoSlot (int slot)
{
    const auto s = juce::jlimit (0, 1, slot);

    // The clipboard is read and released before the processor's stateLock is taken.
    if (! kiro::pasteClipboardIntoSlot (processor, s))
        return false;

    // The slot's key and dirty mark are re-read from the processor after the paste.
    refreshSlotMirror (s);
    followActiveSlotInfoPanel (s);
    return true;
}

void KIROAudioProcessorEditor::followActiveSlotInfoPanel (int changedSlot)
{
    // Only a block applied to the live state brings its own panel flag along.
    if ((std::size_t) changedSlot == activeSlot())
        followInfoPanelVisibility();
}
