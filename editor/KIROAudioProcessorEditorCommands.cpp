/*
 * Routes keyboard commands and bar-button clicks to editor actions: showing panels, switching or
 * copying the A/B slots, stepping presets and writing plug-in parameters. handleCommandMessage
 * maps command ids to actions. buttonClicked passes on only the user's own clicks on BarButtons,
 * and handleButtonClick flashes the button and then dispatches on which button it is. Each
 * parameter write goes through writeGesture, so the host sees it as one complete gesture. Flash
 * feedback reuses two shared overlays, clickFlash and slotFlash, which placeOverlayOver moves over
 * whatever they should light up.
 */
#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "ui/shortcuts/EditorCommandId.h"
#include "ui/shortcuts/Registry.h"
#include "ui/shortcuts/ShortcutPreference.h"

namespace
{
// Peak opacity and rise and fall times shared by both flash overlays.
constexpr float flashPeakAlpha = 0.4f;
constexpr int flashRiseMs = 60;
constexpr int flashFallMs = 260;

// One write is one user gesture for the host.
void writeGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void writeToggleGesture (juce::RangedAudioParameter& parameter)
{
    // A value that isToggleOn counts as on is written as 0.0, and any other value as 1.0.
    writeGesture (parameter, kiro::isToggleOn (parameter.getValue()) ? 0.0f : 1.0f);
}

/** Steps a choice parameter to its next choice, wrapping, as one gesture.
    Returns the new index, or -1 when the parameter is not a choice. */
int writeNextChoice (juce::RangedAudioParameter* parameter)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr)
        return -1;

    const auto n = choice->choices.size();
    // The index wraps to the first choice. With 3 choices at index 2, (2 + 1) % 3 = 0. A list with
    // no choices yields 0.
    const auto next = n > 0 ? (choice->getIndex() + 1) % n : 0;
    // The index is normalised over n - 1 steps. With 3 choices, index 1 writes 0.5. With a single
    // choice there is no step, so it writes 0.
    writeGesture (*choice, n > 1 ? (float) next / (float) (n - 1) : 0.0f);
    return next;
}

void placeOverlayOver (EphemeralOverlay& overlay, juce::Component& target, juce::Component& fallbackHost)
{
    // The overlay becomes a sibling of the target. The editor only hosts it when the target has no
    // parent.
    auto* host = target.getParentComponent() != nullptr ? target.getParentComponent() : &fallbackHost;

    // The overlay is reparented only when the host changes, so repeated flashes on one group reuse
    // the same parent.
    if (overlay.getParentComponent() != host)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);
        host->addAndMakeVisible (overlay);
    }

    // The target's bounds are expressed in its parent's space and are converted into the host's
    // space. When the host is that parent, the conversion changes nothing.
    overlay.setBounds (host->getLocalArea (target.getParentComponent(), target.getBounds()));
    overlay.toFront (false);
}
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::handleCommandMessage (int commandId)
{
    // Keys typed under a dialog belong to the dialog: an A under "Overwrite
    // Preset" must not switch the slot whose values are about to be saved.
    if (isClosing || openDialogCount.load() > 0)
        return;

    switch (commandId)
    {
        case infoPanelCommand:
        {
            // The new state is the inverse of the button's. It is set without notification, and
            // handleButtonClick then flashes the button and updates the panel from that state.
            const auto shown = ! infoButton.getToggleState();
            infoButton.setToggleState (shown, juce::dontSendNotification);
            handleButtonClick (&infoButton);
            setInfoPanelShown (shown);
            break;
        }
        // This flips the active slot: with A active it selects slot 1 (B), and otherwise slot 0.
        case slotSwitchCommand:       selectSlot (processor.isStateA.load() ? 1 : 0); break;
        case bypassCommand:           toggleBypass(); break;
        case copySlotCommand:         copyActiveSlotToOther(); break;
        case nextCompressorCommand:   cycleCompressorType(); break;
        case dualMonoCommand:         toggleDualMono(); break;
        case presetBrowserCommand:    togglePresetBrowser(); break;
        // Preset stepping goes through handleButtonClick, so the header button flashes as if it
        // had been clicked.
        case nextPresetCommand:       handleButtonClick (&nextPresetButton); break;
        case previousPresetCommand:   handleButtonClick (&previousPresetButton); break;
        case debugPanelCommand:       toggleDebugPanel(); break;
        default: break;
    }
}

void KIROAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing || button == nullptr)
        return;

    // Attached buttons announce parameter-driven toggles as clicks as well:
    // only the user's own clicks flash or act.
    auto* bar = dynamic_cast<BarButton*> (button);
    // Other button types reaching this listener do nothing here.
    if (bar == nullptr || ! bar->isUserClick())
        return;

    handleButtonClick (button);
}

void KIROAudioProcessorEditor::handleButtonClick (juce::Button* button)
{
    if (isClosing || button == nullptr)
        return;

    // The preset display bar never flashes. A missing "isPresetDisplay" property reads as false,
    // so such a button does flash.
    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && ! (bool) bar->getProperties()["isPresetDisplay"])
        flashComponent (*bar, flashPeakAlpha);

    if (button == &infoButton)
        setInfoPanelShown (infoButton.getToggleState());
    else if (button == &safeButton)
        cycleSafeMode();
    else if (button == &trafoButton)
        toggleTransformer();
    else if (button == &v3Button)
    {
        // V3 is a processor flag, not a parameter, so the button is refreshed by hand after the
        // change.
        processor.setV3Enabled (! processor.isV3Enabled());
        refreshV3Button();
    }
    else if (button == &slotAButton)
        selectSlot (0);
    else if (button == &slotBButton)
        selectSlot (1);
    else if (button == &shortcutsButton)
        toggleShortcuts();
    else if (button == &previousPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (+1);
    else if (button == &presetBar && ! presetLoadInProgress)
        togglePresetBrowser();
}

//==============================================================================
void KIROAudioProcessorEditor::selectSlot (int slot)
{
    // Any slot value of 0 or below selects A, and 1 or above selects B.
    const auto s = juce::jlimit (0, 1, slot);

    startParameterEchoHold();
    if (s == 0)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    // The highlight follows what the processor reports after the switch, not the requested slot.
    const auto aActive = processor.isStateA.load();
    slotAButton.setHighlighted (aActive);
    slotBButton.setHighlighted (! aActive);

    // The editor's cached preset path and dirty flag for the chosen slot are re-read from the
    // processor.
    slotPresetKeys[(size_t) s] = processor.getSlotPresetPath (s);
    dirtyMirror[(size_t) s] = processor.isSlotDirty (s);
    ensureSlotReference (s);
    updatePresetNameDisplay();
    refreshAutoReleaseButton();
    followInfoPanelVisibility();
}

void KIROAudioProcessorEditor::copyActiveSlotToOther()
{
    startParameterEchoHold();
    // The copy always runs from the active slot to the other one: with A active it is 0 to 1.
    const auto from = processor.isStateA.load() ? 0 : 1;
    const auto to = 1 - from;

    // The mirror refresh and flash happen only when copySlot reports success.
    if (processor.copySlot (from, to))
    {
        refreshSlotMirror (to);
        flashSlotButton (to);
    }
}

void KIROAudioProcessorEditor::toggleBypass()
{
    if (auto* parameter = processor.parameterState.getParameter (kiro::ids::bypassOn))
        writeToggleGesture (*parameter);
}

void KIROAudioProcessorEditor::cycleCompressorType()
{
    writeNextChoice (processor.parameterState.getParameter (kiro::ids::mode));
}

void KIROAudioProcessorEditor::toggleDualMono()
{
    // In a layout that is not stereo the command is ignored, and no flash is shown.
    if (! isStereoLayout())
        return;

    if (auto* parameter = processor.parameterState.getParameter (kiro::ids::dualMono))
    {
        writeToggleGesture (*parameter);
        // The keyboard path bypasses handleButtonClick, so it flashes the button itself.
        flashComponent (dualMonoButton, flashPeakAlpha);
    }
}

void KIROAudioProcessorEditor::toggleDebugPanel()
{
    debugPanelVisible = ! debugPanelVisible;
    applyDebugPanelVisibility();
    if (debugPanelVisible)
        debugPanel.toFront (false);
}

void KIROAudioProcessorEditor::cycleSafeMode()
{
    const auto next = writeNextChoice (processor.parameterState.getParameter (kiro::ids::safeMode));
    // -1 means the safe-mode parameter is not a choice, so the label is left as it is.
    if (next < 0)
        return;

    // Shown at once, ahead of the parameter's echo.
    const auto index = juce::jlimit (0, 2, next);
    // Clamping keeps the index inside the three labels, whatever count the parameter has.
    safeButton.getProperties().set ("modeIndex", index);
    safeButton.setButtonText (juce::StringArray { "OFF", "SAFE", "AGGRO" }[index]);
    safeButton.repaint();
}

void KIROAudioProcessorEditor::toggleTransformer()
{
    if (auto* parameter = processor.parameterState.getParameter (kiro::ids::trafoOn))
        writeToggleGesture (*parameter);
}

void KIROAudioProcessorEditor::toggleShortcuts()
{
    auto& word = processor.uiShortcutsState;
    // The new setting is the inverse of the stored one: enabledBit set gives false, and clear
    // gives true.
    const auto enabled = (word.load() & tovUiShortcuts::enabledBit) == 0;

    // The switch takes effect here even when the file cannot be written.
    tovUiShortcuts::writeEnabledPreference (word, tovUiShortcuts::getPreferenceFile (tovUiShortcuts::kiroProductName), enabled);

    // Only plug-in wrappers broadcast the change, passing their wrapper type as an int. Standalone
    // only writes the preference.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        tovUiShortcuts::broadcastEnabled (&word, tovUiShortcuts::kiroProductName, (int) processor.wrapperType, enabled);

    refreshShortcutsButton();
}

//==============================================================================
void KIROAudioProcessorEditor::flashComponent (juce::Component& target, float peakAlpha)
{
    clickFlash.setFillColour (juce::Colours::white);
    // A BarButton's four corner radii are copied so the flash matches its shape. Any other target
    // gets a fixed 12 px radius.
    if (auto* bar = dynamic_cast<BarButton*> (&target))
    {
        const auto radii = bar->getCornerRadii();
        clickFlash.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    }
    else
        clickFlash.setCornerRadius (12.0f);

    placeOverlayOver (clickFlash, target, *this);
    clickFlash.flash (peakAlpha, flashRiseMs, flashFallMs, 1);
}

void KIROAudioProcessorEditor::flashSlotButton (int slot)
{
    // A slot other than 0 or 1 flashes the inactive slot's button.
    auto& target = slot == 0 ? slotAButton
                 : slot == 1 ? slotBButton
                             : (processor.isStateA.load() ? slotBButton : slotAButton);

    slotFlash.setFillColour (juce::Colours::white);
    const auto radii = target.getCornerRadii();
    slotFlash.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);

    placeOverlayOver (slotFlash, target, *this);
    slotFlash.flash (flashPeakAlpha, flashRiseMs, flashFallMs, 2);
}
