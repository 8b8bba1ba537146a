/*
 * Owns a stack of dialog hosts laid over the whole editor. openDialogCount counts them and
 * topDialogHost points at the newest, and handleCommandMessage reads the count to ignore
 * shortcuts. The file also closes the preset-browser and state-menu call-outs. When a close is
 * called off the message thread, it is re-posted there and guarded by weakThis. Hover locks on the
 * three preset header buttons are released once no browser is showing. A short reopen guard stops
 * the click that closed the browser from opening it again at once.
 */
#include "editor/KIROAudioProcessorEditor.h"
#include "parameters/ToggleValue.h"
#include "ui/dialog/EmbeddedDialogHost.h"
#include "ui/support/UiClock.h"

#include <algorithm>

namespace
{
// Fade time used when the state menu is dismissed.
constexpr int calloutFadeMs = 250;
// Reopen guard length, and the upper bound isCalloutReopenGuardActive accepts for the time left.
constexpr juce::uint32 calloutReopenGuardMs = 220;

// The host's look-and-feel belongs to its content, which dies with the host;
// a result callback must not run for a host that is already going.
void detachDialogHost (juce::Component& host)
{
    host.setLookAndFeel (nullptr);
    if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (&host))
        dialogHost->setOnResult ({});
}
} // namespace

//==============================================================================
juce::Component* KIROAudioProcessorEditor::pushDialogHost (std::unique_ptr<juce::Component> host)
{
    // A null host is ignored: nothing is added and the count is unchanged.
    if (host == nullptr)
        return nullptr;

    // Both call-outs are closed first, so neither stays above or beside the new dialog.
    closePresetBrowser();
    closeStateMenu();

    auto* added = host.get();
    // The stack takes ownership, while the raw pointer is kept for the child list and focus.
    dialogStack.push_back (std::move (host));
    addAndMakeVisible (added);
    added->setBounds (getLocalBounds());

    topDialogHost = added;
    // The count rises only after the host is in the stack. From here on, keyboard commands are
    // ignored.
    ++openDialogCount;

    refreshHeaderAndBypassDimmer();
    updateOverlayOrder();

    // Focus moves to the dialog so that typed keys reach it.
    added->grabKeyboardFocus();
    return added;
}

void KIROAudioProcessorEditor::removeDialogHost (juce::Component* host)
{
    // A null host never matches, and an unknown host returns before the count is touched.
    const auto entry = std::find_if (dialogStack.begin(), dialogStack.end(),
                                     [host] (const auto& owned) { return host != nullptr && owned.get() == host; });
    if (entry == dialogStack.end())
        return;

    // The host is detached before erase destroys it, so no result callback can reach a dying host.
    detachDialogHost (*host);
    removeChildComponent (host);
    dialogStack.erase (entry);

    // Never below zero, whatever order the hosts come back in.
    auto count = openDialogCount.load();
    // This is a clamped atomic decrement: 3 becomes 2, while 1 and 0 both become 0. On failure,
    // compare_exchange_weak reloads count and the loop retries.
    while (! openDialogCount.compare_exchange_weak (count, count <= 1 ? 0 : count - 1))
    {
    }

    // The next newest dialog, if any, becomes the top one.
    topDialogHost = dialogStack.empty() ? nullptr : dialogStack.back().get();

    refreshHeaderAndBypassDimmer();
    updateOverlayOrder();
}

void KIROAudioProcessorEditor::clearDialogStack()
{
    for (auto& host : dialogStack)
    {
        detachDialogHost (*host);
        removeChildComponent (host.get());
    }

    dialogStack.clear();
    topDialogHost = nullptr;
    // The count is set directly because the stack is now empty.
    openDialogCount = 0;
}

void KIROAudioProcessorEditor::refreshHeaderAndBypassDimmer()
{
    const auto dialogs = openDialogCount.load();
    const auto bypassed = kiro::isToggleOn (bypassValue.load());

    // The button is set without notification, so no click handling runs.
    bypassButton.setToggleState (bypassed, juce::dontSendNotification);

    // A dialog dims the window with its own backdrop: never both at once.
    if (dialogs < 1 && bypassed)
        bypassDimmer.fadeIn (0.8f);
    else
        bypassDimmer.fadeOut();

    // Debug panel visibility is re-applied from the flag.
    debugPanel.setVisible (debugPanelVisible);
    updateOverlayOrder();
}

//==============================================================================
void KIROAudioProcessorEditor::closePresetBrowser()
{
    // Without a message manager, nothing is closed.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Off the message thread, the close is queued. It is skipped while the editor closes, and
    // dropped if the editor is gone.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! isClosing)
            juce::MessageManager::callAsync ([weakEditor = weakThis]
            {
                if (auto* editor = weakEditor.getComponent())
                    editor->closePresetBrowser();
            });
        return;
    }

    if (auto* callout = dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent()))
    {
        // The browser goes at once, without a fade.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (callout, true);
        // The listener is removed before dismissal, so the callbacks below don't fire for this
        // call-out.
        callout->removeComponentListener (this);
        callout->setLookAndFeel (nullptr);
        callout->dismiss();
    }

    presetCallout = nullptr;

    // While closing, only a repaint is done and the hover locks stay as they are.
    if (isClosing)
    {
        for (auto* button : { &previousPresetButton, &presetBar, &nextPresetButton })
            button->repaint();
    }
    else
        releaseHeaderHoverLocks();
}

void KIROAudioProcessorEditor::closeStateMenu()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! isClosing)
            juce::MessageManager::callAsync ([weakEditor = weakThis]
            {
                if (auto* editor = weakEditor.getComponent())
                    editor->closeStateMenu();
            });
        return;
    }

    if (auto* callout = dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent()))
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        // The animation stops without jumping to its end state.
        animator.cancelAnimation (callout, false);
        callout->removeComponentListener (this);
        // The fading menu no longer takes clicks.
        callout->setInterceptsMouseClicks (false, false);

        if (isClosing)
        {
            callout->setLookAndFeel (nullptr);
            callout->dismiss();
        }
        else
        {
            if (callout->isShowing())
                animator.fadeOut (callout, calloutFadeMs);
            callout->setVisible (false);

            juce::Component::SafePointer<juce::CallOutBox> weakCallout (callout);
            // The menu is dismissed after the fade time, and only if it still exists by then.
            juce::Timer::callAfterDelay (calloutFadeMs, [weakCallout]
            {
                if (auto* fading = weakCallout.getComponent())
                {
                    fading->setLookAndFeel (nullptr);
                    fading->dismiss();
                }
            });
        }
    }

    stateMenuCallout = nullptr;
}

void KIROAudioProcessorEditor::releaseHeaderHoverLocks()
{
    // The locks stay while the browser is still on screen.
    if (auto* callout = presetCallout.getComponent(); callout != nullptr && callout->isShowing())
        return;

    for (auto* button : { &previousPresetButton, &presetBar, &nextPresetButton })
        if (button->isHoverLocked())
            button->setHoverLock (false);
}

bool KIROAudioProcessorEditor::isCalloutReopenGuardActive() const
{
    // Wrap-safe "now < not before": the guard is never more than 220 ms ahead.
    const auto leftMs = TovUI::elapsedMs (calloutReopenNotBeforeMs, TovUI::nowMs());
    // Only a time left in (0, 220] ms counts as active. Any other value, including one after the
    // deadline has passed, does not.
    return leftMs > 0 && leftMs <= calloutReopenGuardMs;
}

void KIROAudioProcessorEditor::startCalloutReopenGuard()
{
    // Unsigned addition, so the deadline may wrap past zero.
    calloutReopenNotBeforeMs = TovUI::nowMs() + calloutReopenGuardMs;
}

void KIROAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only the two call-outs are tracked here.
    if (isClosing || (&component != presetCallout.getComponent() && &component != stateMenuCallout.getComponent()))
        return;

    // The release runs 1 ms later through weakThis. It is skipped if the editor is gone or closing
    // by then.
    juce::Timer::callAfterDelay (1, [weakEditor = weakThis]
    {
        if (auto* editor = weakEditor.getComponent(); editor != nullptr && ! editor->isClosing)
            editor->releaseHeaderHoverLocks();
    });
}

void KIROAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing)
        return;

    // The component is mid-destruction: compare addresses only.
    if (&component == presetCallout.getComponent())
        presetCallout = nullptr;
    if (&component == stateMenuCallout.getComponent())
        stateMenuCallout = nullptr;

    releaseHeaderHoverLocks();
}
