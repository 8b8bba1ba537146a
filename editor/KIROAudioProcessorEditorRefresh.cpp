/*
 * Keeps the editor's controls in step with parameter values and processor state. parameterChanged
 * may run on any thread: it only stores values, sets atomic flags and marks the poller pending.
 * handleAsyncUpdate, on the message thread, takes each flag with exchange(false) and refreshes the
 * matching control. For 250 ms after startParameterEchoHold, changes leave the dirty mirror alone,
 * and resyncDirtyMirror picks up the mark later from both the async update and the timer. The
 * remaining helpers read parameters or processor atomics directly to set button text, toggles,
 * tints and dimmers. followProcessorSlots copies both slots' paths and dirty marks under
 * stateLock.
 */
#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "ui/support/UiClock.h"

namespace
{
// Indexed through choiceIndex with a maximum of 2, so the index is always 0 to 2.
const char* const safeModeTexts[] = { "OFF", "SAFE", "AGGRO" };
// Indexed only after refreshModeButtonText checks the index is 0 to 3.
const char* const modeTexts[] = { "three", "two", "one", "zero" };
// Length of the echo hold, and also the upper bound isParameterEchoHoldActive accepts for the time
// left.
constexpr juce::uint32 echoHoldMs = 250;

bool idIs (const juce::String& id, const char* literal)
{
    return id == literal;
}
} // namespace

//==============================================================================
// Any thread, the audio thread included: atomics only, no lock, no allocation.
void KIROAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Records whether the async update has a refresh for this ID; other IDs still reach the dirty
    // check below.
    auto flagged = true;

    if (idIs (parameterID, kiro::ids::bypassOn))
    {
        bypassValue = newValue;
        bypassChanged = true;
    }
    else if (idIs (parameterID, kiro::ids::safeMode))
        safeModeChanged = true;
    else if (idIs (parameterID, kiro::ids::dualMono))
        dualMonoChanged = true;
    else if (idIs (parameterID, kiro::ids::trafoOn))
    {
        trafoValue = newValue;
        trafoChanged = true;
    }
    else if (idIs (parameterID, kiro::ids::detectorPeak))
        detectorChanged = true;
    else if (idIs (parameterID, kiro::ids::kneeHard))
        kneeChanged = true;
    else if (idIs (parameterID, kiro::ids::mode))
        modeChanged = true;
    else if (idIs (parameterID, kiro::ids::autoRelease))
        autoReleaseChanged = true;
    else
        flagged = false;

    // The mass of changes a slot switch or preset load makes leaves the dirty
    // mirror alone; the operation sets it itself when it is done.
    if (isParameterEchoHoldActive())
    {
        // During the hold, a change with a refresh still schedules one so its control updates; any
        // other change returns without marking the poller.
        if (flagged)
            poller.markPending();
        return;
    }

    // Only a first guess: the framework calls the processor's listener after
    // this one, so its mark may not have seen this change yet. The next
    // poller tick reads the mark again.
    if (! idIs (parameterID, kiro::ids::bypassOn))
    {
        // Slot 0 is A and slot 1 is B.
        const auto s = processor.isStateA.load() ? 0 : 1;
        const auto dirty = processor.isSlotDirty (s);
        // exchange returns the old mark, so only an actual change sets dirtyChanged and the name
        // is not rebuilt for every move.
        if (dirtyMirror[(size_t) s].exchange (dirty) != dirty)
            dirtyChanged = true;
    }

    poller.markPending();
}

bool KIROAudioProcessorEditor::isParameterEchoHoldActive() const
{
    // Wrap-safe "now < until": the hold never reaches further than 250 ms.
    const auto leftMs = TovUI::elapsedMs (echoHoldUntilMs.load(), TovUI::nowMs());
    // Example: the hold started at 1000 ends at 1250; at 1100, 150 ms are left and the hold is
    // active; once 1250 has passed it is not.
    return leftMs > 0 && leftMs <= echoHoldMs;
}

void KIROAudioProcessorEditor::startParameterEchoHold()
{
    // A new hold replaces the old end time, so back-to-back operations keep pushing the end
    // forward.
    echoHoldUntilMs = TovUI::nowMs() + echoHoldMs;
}

void KIROAudioProcessorEditor::resyncDirtyMirror()
{
    // Skipped during a hold, because the operation that started it, such as loadPreset, sets the
    // mirror itself when it is done.
    if (isParameterEchoHoldActive())
        return;

    const auto s = processor.isStateA.load() ? 0 : 1;
    const auto dirty = processor.isSlotDirty (s);
    if (dirtyMirror[(size_t) s].exchange (dirty) != dirty)
        dirtyChanged = true;
}

void KIROAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing)
        return;

    // Each flag is cleared before its refresh, so a change arriving mid-refresh sets it again and
    // is handled on the next update.
    if (bypassChanged.exchange (false))
    {
        const auto on = kiro::isToggleOn (bypassValue.load());
        updateOverlayOrder();
        if (on)
            bypassDimmer.fadeIn (0.8f);
        else
            bypassDimmer.fadeOut();
    }

    if (safeModeChanged.exchange (false))
        refreshSafeButton();

    if (dualMonoChanged.exchange (false))
        refreshDualMonoButton();

    if (trafoChanged.exchange (false))
        trafoButton.setToggleState (kiro::isToggleOn (trafoValue.load()), juce::dontSendNotification);

    if (modeChanged.exchange (false))
    {
        refreshModeButtonText();
        refreshTints (true);
    }

    if (detectorChanged.exchange (false))
        refreshDetectorButtonText();

    if (kneeChanged.exchange (false))
        refreshKneeButtonText();

    if (autoReleaseChanged.exchange (false))
    {
        const auto on = isParameterOn (kiro::ids::autoRelease);
        // Within the hold of a click, the echo of that click only rewrites the
        // button, so the fade the click started runs on. Wrap-safe "now < until".
        const auto holdLeftMs = TovUI::elapsedMs (autoClickHoldUntilMs, TovUI::nowMs());
        // Example: a click started a fade and set the hold and autoClickState to on. An echo
        // within 250 ms reporting on only rewrites the button. A different state, or an echo after
        // the hold, runs the full refresh without animation.
        if (holdLeftMs > 0 && holdLeftMs <= 250 && on == autoClickState)
        {
            autoReleaseButton.setToggleState (on, juce::dontSendNotification);
            autoReleaseButton.setButtonText (on ? "auto" : "man");
            autoReleaseButton.repaint();
        }
        else
            refreshAutoReleaseButton();
    }

    // The dirty mark is resynced on every update, so a name change shows together with the
    // controls.
    resyncDirtyMirror();
    if (dirtyChanged.exchange (false))
        updatePresetNameDisplay();

    updateOverlayOrder();
}

void KIROAudioProcessorEditor::timerCallback()
{
    if (isClosing)
        return;

    takeKeyboardFocusIfShown();

    // Marks that change without any parameter change (the processor's own
    // recount, edits made during the echo hold) show up here.
    resyncDirtyMirror();
    if (dirtyChanged.exchange (false))
        updatePresetNameDisplay();

    // The debug text is polled only while the panel is visible.
    if (debugPanel.isVisible())
        agDebugLabel.setText (processor.getAutoGainDebugText(), juce::dontSendNotification);
}

//==============================================================================
bool KIROAudioProcessorEditor::isParameterOn (const char* parameterId) const
{
    const auto* value = processor.parameterState.getRawParameterValue (parameterId);
    return value != nullptr && kiro::isToggleOn (value->load());
}

// A choice parameter gives its index clamped to the range. Otherwise a raw value in [0, 1.001] is
// treated as normalised and scaled: with maxIndex 3, 0.5 becomes 1.5 and rounds to 2, while 2.0 is
// taken as index 2.
int KIROAudioProcessorEditor::choiceIndex (const char* parameterId, int maxIndex) const
{
    auto* parameter = processor.parameterState.getParameter (parameterId);
    if (parameter == nullptr)
        return 0;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        return juce::jlimit (0, maxIndex, choice->getIndex());

    // A plain value stands for the index, or for its normalised position.
    auto value = processor.parameterState.getRawParameterValue (parameterId)->load();
    if (value >= 0.0f && value <= 1.001f)
        value *= (float) maxIndex;
    return juce::jlimit (0, maxIndex, juce::roundToInt (value));
}

bool KIROAudioProcessorEditor::isStereoLayout() const
{
    // Stereo only when the main input and output buses both exist with two channels each.
    const auto* input = processor.getBus (true, 0);
    const auto* output = processor.getBus (false, 0);
    return input != nullptr && output != nullptr && input->getNumberOfChannels() == 2 && output->getNumberOfChannels() == 2;
}

void KIROAudioProcessorEditor::refreshSafeButton()
{
    const auto index = choiceIndex (kiro::ids::safeMode, 2);
    safeButton.getProperties().set ("modeIndex", index);
    safeButton.setButtonText (safeModeTexts[index]);
    safeButton.repaint();
}

void KIROAudioProcessorEditor::refreshTints (bool animate)
{
    // Index 1, 2 or 3 shows the sky-blue, blue or purple tint; index 0 shows none.
    const auto index = choiceIndex (kiro::ids::mode, 3);
    const std::array<ImageFadeOverlay*, 3> tints { &skyBlueTint, &blueTint, &purpleTint };

    for (size_t i = 0; i < tints.size(); ++i)
    {
        const auto shown = index == (int) i + 1;
        if (animate)
            tints[i]->fadeTo (shown ? 1.0f : 0.0f);
        else if (shown)
            tints[i]->showNow();
        else
            tints[i]->hideNow();
    }

    // All tints are then sent to the back, so they sit behind every other child.
    for (auto* tint : tints)
        tint->toBack();
}

void KIROAudioProcessorEditor::refreshDualMonoButton()
{
    // Hover is read before anything changes, so the hover animation ends where the pointer is.
    const auto mouseOver = dualMonoButton.isMouseOverOrDragging (true);

    if (isStereoLayout())
    {
        // Each setter runs only when the value differs, to avoid needless repaints.
        if (! dualMonoButton.isEnabled())
            dualMonoButton.setEnabled (true);
        const auto on = isParameterOn (kiro::ids::dualMono);
        dualMonoButton.setToggleState (on, juce::dontSendNotification);
        const juce::String text (on ? "DUAL MONO" : "STEREO");
        if (dualMonoButton.getButtonText() != text)
            dualMonoButton.setButtonText (text);
    }
    else
    {
        if (dualMonoButton.isEnabled())
            dualMonoButton.setEnabled (false);
        if (dualMonoButton.getButtonText() != "MONO")
            dualMonoButton.setButtonText ("MONO");
        if (dualMonoButton.getToggleState())
            dualMonoButton.setToggleState (false, juce::dontSendNotification);
    }

    dualMonoButton.animateHoverTo (mouseOver ? 1.0f : 0.0f);
}

void KIROAudioProcessorEditor::refreshV3Button()
{
    const auto on = processor.isV3Enabled();
    v3Button.setButtonText (on ? "v3 ON" : "v3 OFF");
    v3Button.setToggleState (on, juce::dontSendNotification);
    v3Button.setHighlighted (on);
}

void KIROAudioProcessorEditor::applyDebugPanelVisibility()
{
    debugPanel.setVisible (debugPanelVisible);
    updateOverlayOrder();
}

void KIROAudioProcessorEditor::refreshSlotMirror (int slot)
{
    // Out-of-range slots are clamped to 0 or 1.
    const auto s = juce::jlimit (0, 1, slot);
    slotPresetKeys[(size_t) s] = processor.getSlotPresetPath (s);
    dirtyMirror[(size_t) s] = processor.isSlotDirty (s);
    updatePresetNameDisplay();
}

void KIROAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The processor's slots changed, by this window or behind it (a state the
    // host restored above all): the window shows what the processor holds.
    if (! isClosing)
        followProcessorSlots();
}

void KIROAudioProcessorEditor::followProcessorSlots()
{
    // aActive is read inside the same lock as the slot data, so the highlight matches the keys
    // copied.
    bool aActive;
    {
        // A restore on the host's thread holds this lock throughout: one
        // consistent view, never half of an old state and half of a new one.
        const juce::ScopedLock lock (processor.stateLock);
        aActive = processor.isStateA.load();
        for (const auto s : { 0, 1 })
        {
            slotPresetKeys[(size_t) s] = processor.getSlotPresetPath (s);
            dirtyMirror[(size_t) s] = processor.isSlotDirty (s);
        }
    }

    slotAButton.setHighlighted (aActive);
    slotBButton.setHighlighted (! aActive);
    updatePresetNameDisplay();
    followInfoPanelVisibility();
    refreshShortcutsButton();
}

void KIROAudioProcessorEditor::ensureSlotReference (int slot)
{
    // Any other slot number is ignored.
    if (slot == 0 || slot == 1)
        processor.ensureSlotBase (slot);
}

void KIROAudioProcessorEditor::followInfoPanelVisibility()
{
    const auto shown = processor.uiInfoPanelVisible.load();
    // Returns early when the button and the panel already match the flag.
    if (infoButton.getToggleState() == shown && infoPanel.isVisible() == shown)
        return;

    infoButton.setToggleState (shown, juce::dontSendNotification);
    setInfoPanelShown (shown);
}

void KIROAudioProcessorEditor::refreshShortcutsButton()
{
    // Only bit 0 of uiShortcutsState drives the toggle.
    shortcutsButton.setToggleState ((processor.uiShortcutsState.load() & 1) != 0, juce::dontSendNotification);
    shortcutsButton.repaint();
}

void KIROAudioProcessorEditor::refreshAutoReleaseButton()
{
    const auto on = isParameterOn (kiro::ids::autoRelease);
    autoReleaseButton.setToggleState (on, juce::dontSendNotification);
    autoReleaseButton.setButtonText (on ? "auto" : "man");
    applyReleaseControlState (on, false);
    autoReleaseButton.repaint();
}

void KIROAudioProcessorEditor::applyReleaseControlState (bool automaticReleaseOn, bool animate)
{
    // Automatic release disables the knob and shows the dimmer at 0.4 alpha; a knob still held is
    // only blocked, and it disables once released.
    if (automaticReleaseOn)
    {
        releaseKnob.closeInlineEditor();

        // A knob held by the user stays with the user until released.
        if (releaseKnob.isMouseButtonDown())
        {
            releaseKnob.setInteractionBlocked (true);
            releaseKnob.setDisableOnRelease (true);
        }
        else
        {
            releaseKnob.setInteractionBlocked (false);
            releaseKnob.setDisableOnRelease (false);
            releaseKnob.setEnabled (false);
        }
        releaseKnob.repaint();

        // Animated: fades the dimmer and shows the value readout. Immediate: stops any running
        // fade and sets the final alpha and visibility at once.
        if (animate)
        {
            releaseKnob.showValueReadout();
            releaseDimmer.fadeIn (0.4f);
        }
        else
        {
            releaseDimmer.stopTimer();
            releaseDimmer.setAlpha (0.4f);
            releaseDimmer.setVisible (true);
            releaseDimmer.repaint();
        }
    }
    else
    {
        releaseKnob.setInteractionBlocked (false);
        releaseKnob.setDisableOnRelease (false);
        releaseKnob.setEnabled (true);
        releaseKnob.repaint();

        if (animate)
            releaseDimmer.fadeOut();
        else
        {
            releaseDimmer.stopTimer();
            releaseDimmer.setAlpha (0.0f);
            releaseDimmer.setVisible (false);
            releaseDimmer.repaint();
        }
    }

    releaseKnob.repaint();
    releaseDimmer.repaint();
    releaseDimmer.toFront (false);
    // Overlay order is rerun only once the bypass dimmer is a child of this editor.
    if (bypassDimmer.getParentComponent() == this)
        updateOverlayOrder();
}

void KIROAudioProcessorEditor::refreshKneeButtonText()
{
    // The parameter's on state is the soft knee.
    kneeButton.setButtonText (isParameterOn (kiro::ids::kneeHard) ? "soft" : "hard");
}

void KIROAudioProcessorEditor::refreshDetectorButtonText()
{
    const auto* value = processor.parameterState.getRawParameterValue (kiro::ids::detectorPeak);
    // A missing parameter shows "peak".
    detectorButton.setButtonText (value == nullptr || kiro::isToggleOn (value->load()) ? "peak" : "rms");
}

void KIROAudioProcessorEditor::refreshModeButtonText()
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState.getParameter (kiro::ids::mode)))
    {
        const auto index = choice->getIndex();
        // Any index outside 0 to 3 shows "ERR"; a parameter that is not a choice leaves the text
        // unchanged.
        modeButton.setButtonText (index >= 0 && index < 4 ? modeTexts[index] : "ERR");
    }
}
