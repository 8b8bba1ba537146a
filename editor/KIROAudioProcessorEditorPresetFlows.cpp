/*
 * Runs the editor's preset load, save and delete flows. loadPreset does the load under
 * processor.stateLock and turns away a second load while one runs. It holds parameter echoes back,
 * keeps the bypass state as it was, records the key for the active slot, captures the slot's base
 * and refreshes the name shown. Saving and deleting hop through callAsync and modal dialogs:
 * requestSavePreset, showSavePresetDialog, checkPresetNameAndSave, an optional overwrite question,
 * then savePreset. Deleting runs requestDeleteCurrentPreset, confirmDeletePreset, then
 * deletePreset. Each deferred step takes a WeakEditor and stops if the editor is gone or closing.
 * The dialogs come from TovDialog::showDialog, and the setup helpers wire confirm to result 1 and
 * cancel to 0.
 */
#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "editor/presets/PresetSaveMessages.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/PresetNameContent.h"
#include "ui/dialog/ShowDialog.h"

namespace
{
// Fallback key, used when the slot's key is not listed and after the active preset has been
// deleted.
const juce::String defaultPresetKey { "Factory/Default" };
const juce::String retryLoadMessage { "We couldn't load this preset. Please try again." };

/** Clears a flag however the scope is left. */
struct ScopedFlag
{
    // Holds a reference, so the flag must outlive this object; the destructor clears it on every
    // return path, early returns included.
    explicit ScopedFlag (bool& f) : flag (f) { flag = true; }
    ~ScopedFlag() { flag = false; }
    bool& flag;
};

/** The two buttons close with 1 and 0; the host takes the dialog's look. */
template <typename Content>
void wireDialogButtons (Content& content, juce::Component& host, const TovDialog::CloseFunction& close)
{
    // Every result callback in this file treats 1 as accepted and any other value as cancelled.
    content.getConfirmButton().onClick = [close] { close (1); };
    content.getCancelButton().onClick = [close] { close (0); };
    // The host's look-and-feel is set only when it differs, so a repeat setup does not reassign
    // it.
    if (&host.getLookAndFeel() != &content.getDialogLookAndFeel())
        host.setLookAndFeel (&content.getDialogLookAndFeel());
}

void setupConfirmContent (TovDialog::ConfirmContent* content, juce::Component* host, TovDialog::CloseFunction close)
{
    if (content != nullptr && host != nullptr)
        wireDialogButtons (*content, *host, close);
}

void setupPresetNameContent (TovDialog::PresetNameContent* content, juce::Component* host, TovDialog::CloseFunction close)
{
    if (content == nullptr || host == nullptr)
        return;

    wireDialogButtons (*content, *host, close);

    // Typing replaces the suggested name.
    auto& field = content->getTextField();
    // Focus, caret at the start, then select all, so the first keystroke overwrites the whole
    // suggested name.
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    field.selectAll();
    // Pressing Enter in the field closes with 1, the same as the confirm button.
    content->onSubmit = [close] { close (1); };
}

// Callbacks that can run after the editor is destroyed repaint through this, so a dead editor is
// skipped.
void repaintIfAlive (const juce::Component::SafePointer<KIROAudioProcessorEditor>& editor)
{
    if (auto* self = editor.getComponent())
        self->repaint();
}

/** The leaf of a key when it splits, else the key itself. */
juce::String displayNameOf (const juce::String& key)
{
    juce::String folder, leaf;
    return kiro::splitPresetKey (key, folder, leaf) ? leaf : key;
}
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::loadPreset (const juce::String& key)
{
    // Re-entrant: a save calls this while it holds the lock.
    const juce::ScopedLock lock (processor.stateLock);

    // The lock is re-entrant, so a call from savePreset on the same thread is not blocked;
    // presetLoadInProgress is what turns away a load started while another is running.
    if (isClosing || processor.presetLibrary == nullptr || key.isEmpty() || presetLoadInProgress)
        return;

    const ScopedFlag loading (presetLoadInProgress);
    // The load fires many parameter changes; the hold keeps parameterChanged from recomputing the
    // dirty mirror for each one, and the mirror is set once at the end.
    startParameterEchoHold();

    // The slot is taken before loading, so the key is recorded against the slot that was active
    // when the load began.
    const auto slot = activeSlot();
    auto* bypass = processor.parameterState.getParameter (kiro::ids::bypassOn);
    // Bypass is read before the load so a preset cannot change it: if the slot was bypassed and
    // the preset stores off, the check below sets it back to 1.0.
    const auto wasBypassed = bypass != nullptr && kiro::isToggleOn (bypass->getValue());

    const auto file = processor.presetLibrary->resolvePresetKey (key);
    // The browser closes before the load, whether or not the load succeeds.
    closePresetBrowser();

    // On failure nothing about the slot changes: its key, base and name stay as they were, only
    // the retry dialog appears, and ScopedFlag clears the load flag.
    if (! processor.presetLibrary->loadPresetFile (file))
    {
        showConfirmDialog ("Preset not loaded", retryLoadMessage, "OK", {}, {});
        return;
    }

    processor.engineResetRequested = true;
    refreshModeControls();

    if (bypass != nullptr && kiro::isToggleOn (bypass->getValue()) != wasBypassed)
        bypass->setValueNotifyingHost (wasBypassed ? 1.0f : 0.0f);

    // Both the editor's mirror and the processor's stored path get the new key.
    slotPresetKeys[slot] = key;
    processor.setSlotPresetPath ((int) slot, key);

    // The flash overlay takes the bar's current bounds, so it covers the bar wherever the layout
    // has put it.
    presetBarFlash.setBounds (presetBar.getBounds());
    presetBarFlash.toFront (false);
    presetBarFlash.flash (0.4f, 50, 300, 1);
    presetBarFlash.toFront (false);

    // The base is captured from the freshly loaded state, and the dirty mark is read only
    // afterwards, so it compares against that new base.
    processor.captureSlotBase ((int) slot);
    dirtyMirror[slot] = processor.isSlotDirty ((int) slot);
    updatePresetNameDisplay();

    // The host is told that latency, parameter info and the program changed, but not non-parameter
    // state.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails()
                                     .withLatencyChanged (true)
                                     .withParameterInfoChanged (true)
                                     .withProgramChanged (true)
                                     .withNonParameterStateChanged (false));
}

void KIROAudioProcessorEditor::refreshModeControls()
{
    // The info panel follows the processor's atomic flag; the button shows "-" while the panel is
    // open and "+" while it is closed.
    const auto infoShown = processor.uiInfoPanelVisible.load();
    infoButton.setToggleState (infoShown, juce::dontSendNotification);
    infoButton.setButtonText (infoShown ? "-" : "+");
    infoPanel.setVisible (infoShown);
    // The bypass dimmer goes to the front first, so a visible info panel brought forward after it
    // stays above the dimmer.
    bypassDimmer.toFront (false);
    if (infoPanel.isVisible())
        infoPanel.toFront (true);

    refreshSafeButton();

    const auto trafoOn = isParameterOn (kiro::ids::trafoOn);
    // trafoValue is written here too, matching what parameterChanged stores, so later reads of it
    // agree with the button.
    trafoValue = trafoOn ? 1.0f : 0.0f;
    trafoButton.setToggleState (trafoOn, juce::dontSendNotification);
    trafoButton.repaint();

    // Auto gain is synced only when that parameter exists; the button is repainted either way.
    if (processor.parameterState.getParameter (kiro::ids::autoGainOn) != nullptr)
        autoGainButton.setToggleState (isParameterOn (kiro::ids::autoGainOn), juce::dontSendNotification);
    autoGainButton.repaint();

    refreshDualMonoButton();
    refreshAutoReleaseButton();
    refreshModeButtonText();
    refreshTints (true);
    refreshDetectorButtonText();
    refreshKneeButtonText();
    updateOverlayOrder();
}

void KIROAudioProcessorEditor::updatePresetNameDisplay()
{
    // With no scanned presets the bar shows "Default" and leaves the slot keys untouched.
    if (presetList.empty())
    {
        presetBar.getProperties().set ("presetName", "Default");
        presetBar.setButtonText (" Default ");
        return;
    }

    const auto slot = activeSlot();
    auto key = slotPresetKeys[slot].trim();

    // Matching ignores case, so a stored key that differs only in case still counts as listed.
    const auto isListed = [this] (const juce::String& k)
    {
        return std::any_of (presetList.begin(), presetList.end(),
                            [&k] (const kiro::PresetListEntry& entry) { return entry.key.equalsIgnoreCase (k); });
    };

    // Example: the slot holds "User/Gone", which is no longer listed. If the default key is
    // listed, the editor's mirror of the slot becomes the default key; otherwise it becomes the
    // first list entry.
    if (key.isEmpty() || ! isListed (key))
    {
        // Only the display falls back; the processor keeps the slot's path.
        key = isListed (defaultPresetKey) ? defaultPresetKey : presetList.front().key;
        slotPresetKeys[slot] = key;
    }

    auto name = displayNameOf (key);
    // The mirror of the slot's dirty mark adds " *" to the name.
    if (dirtyMirror[slot].load())
        name << " *";

    presetBar.getProperties().set ("presetName", name);
    presetBar.setButtonText (" " + name + " ");
}

//==============================================================================
void KIROAudioProcessorEditor::requestSavePreset()
{
    closeStateMenu();

    if (isClosing)
        return;

    // Scans now if the list has never been loaded, before the dialog opens.
    if (! presetListScanned)
        scanPresets();

    // After the click that chose the row has been handled and the browser is gone.
    juce::MessageManager::callAsync ([weakEditor = WeakEditor (this)] { showSavePresetDialog (weakEditor); });
}

void KIROAudioProcessorEditor::showSavePresetDialog (WeakEditor editor)
{
    auto* self = editor.getComponent();
    if (self == nullptr || self->isClosing)
        return;

    const auto current = self->slotPresetKeys[self->activeSlot()].trim();
    auto initialText = juce::String ("My Preset");
    // Examples: "User/Warm" suggests "Warm", a key without a slash is suggested whole, and an
    // empty key or the default key suggests "My Preset".
    if (current.isNotEmpty() && ! current.equalsIgnoreCase (defaultPresetKey))
        initialText = current.containsChar ('/') ? current.fromLastOccurrenceOf ("/", false, false).trim() : current;

    self->showPresetNameDialog ("Save Preset", "Enter a name for the new preset", initialText,
                                [editor] (int result, const juce::String& text) { checkPresetNameAndSave (editor, result, text); });
}

void KIROAudioProcessorEditor::checkPresetNameAndSave (WeakEditor editor, int result, const juce::String& text)
{
    auto* self = editor.getComponent();
    if (self == nullptr || self->isClosing)
        return;

    // Cancelling or closing the dialog any other way does nothing but repaint.
    if (result != 1)
    {
        self->repaint();
        return;
    }

    juce::String name, error;
    // Sanitising yields the cleaned name used for the file and the save; if the name is refused,
    // the message for result code 1 is shown.
    if (! PresetLibrary::sanitisePresetName (text, name, error))
    {
        // The rules' own error text is not shown: the same message as a refused save.
        self->showPresetResultMessage (1);
        self->repaint();
        return;
    }

    if (self->processor.presetLibrary == nullptr)
        return;

    const auto file = self->processor.presetLibrary->userPresetFileForName (name);
    // Only a name with no existing user file saves straight away; an existing file first asks
    // whether to overwrite.
    if (! file.existsAsFile())
    {
        self->savePreset (name);
        repaintIfAlive (editor);
        return;
    }

    self->showConfirmDialog ("Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                             [editor, name] (int answer)
                             {
                                 // The editor is looked up again because the question can outlive
                                 // it; only an answer of 1 saves, and a repaint follows in every
                                 // case while the editor is alive.
                                 if (auto* target = editor.getComponent(); target != nullptr && answer == 1)
                                     target->savePreset (name);
                                 repaintIfAlive (editor);
                             });
}

void KIROAudioProcessorEditor::savePreset (const juce::String& name)
{
    // The lock is held through the save, the rescan and the load, and loadPreset takes it again
    // re-entrantly. No other holder of the lock can change state between writing the file and
    // loading it.
    const juce::ScopedLock lock (processor.stateLock);

    if (isClosing || processor.presetLibrary == nullptr)
        return;

    juce::String savedKey;
    const auto result = processor.presetLibrary->saveUserPreset (name, savedKey);

    // Any non-zero code is a failure, and presetSaveFailureMessage supplies its title and text.
    if (result.code != 0)
    {
        showPresetResultMessage (result.code);
        return;
    }

    // The rescan puts the new key into presetList before loadPreset updates the name; without it
    // the display would fall back to the default key.
    scanPresets();
    loadPreset (savedKey);
}

void KIROAudioProcessorEditor::showPresetResultMessage (int code)
{
    const auto text = kiro::presetSaveFailureMessage (code);
    showConfirmDialog (text.title, text.message, "OK", {}, {});
}

//==============================================================================
void KIROAudioProcessorEditor::requestDeleteCurrentPreset()
{
    closeStateMenu();

    if (isClosing)
        return;

    if (! presetListScanned)
        scanPresets();

    // The key is read now, before the async hop, and the question and the deletion both use this
    // captured key.
    const auto key = slotPresetKeys[activeSlot()];
    const WeakEditor weakEditor (this);

    // Each outcome is deferred with callAsync, so the dialog opens after the current click has
    // been handled.
    if (key.isEmpty())
        juce::MessageManager::callAsync ([weakEditor] { showNoPresetSelectedMessage (weakEditor); });
    else if (kiro::isFactoryPresetKey (key))
        juce::MessageManager::callAsync ([weakEditor] { showFactoryPresetDeleteMessage (weakEditor); });
    else
        juce::MessageManager::callAsync ([weakEditor, key] { confirmDeletePreset (weakEditor, displayNameOf (key), key); });
}

void KIROAudioProcessorEditor::showNoPresetSelectedMessage (WeakEditor editor)
{
    if (auto* self = editor.getComponent())
        self->showConfirmDialog ("Delete Preset", "No preset selected. Select a preset to delete.", "OK", {}, {});
}

void KIROAudioProcessorEditor::showFactoryPresetDeleteMessage (WeakEditor editor)
{
    if (auto* self = editor.getComponent())
        self->showConfirmDialog ("Delete Preset", "Factory presets cannot be deleted.", "OK", {}, {});
}

void KIROAudioProcessorEditor::confirmDeletePreset (WeakEditor editor, const juce::String& displayName, const juce::String& key)
{
    auto* self = editor.getComponent();
    if (self == nullptr || self->isClosing)
        return;

    self->showConfirmDialog ("Delete Preset", "Are you sure you want to permanently delete\n\"" + displayName + "\"?",
                             "Delete", "Cancel", [editor, key] (int result) { deletePreset (editor, key, result); });
}

void KIROAudioProcessorEditor::deletePreset (WeakEditor editor, const juce::String& key, int result)
{
    auto* self = editor.getComponent();
    if (self == nullptr || self->isClosing)
        return;

    if (result == 1)
    {
        auto* library = self->processor.presetLibrary.get();
        // A missing library or a failed delete shows the error and skips the rescan, so the list
        // and the slot stay as they were.
        if (library == nullptr || ! library->deleteUserPreset (key))
        {
            self->showConfirmDialog ("Delete Preset", "We couldn't delete this preset. Please try again.", "OK", {}, {});
            self->repaint();
            return;
        }

        // The active slot falls back only when it named the deleted preset: a
        // state the host restored while the question was open keeps its own.
        self->scanPresets();
        // Compared ignoring case, as presetList lookups are.
        if (self->slotPresetKeys[self->activeSlot()].equalsIgnoreCase (key))
            self->loadPreset (defaultPresetKey);
        else
            self->updatePresetNameDisplay();
    }

    repaintIfAlive (editor);
}

//==============================================================================
void KIROAudioProcessorEditor::showConfirmDialog (const juce::String& title, const juce::String& message,
                                                  const juce::String& confirmText, const juce::String& cancelText,
                                                  std::function<void (int)> onResult)
{
    // A std::function left empty is skipped, so message-only dialogs pass {} for onResult.
    TovDialog::showDialog<TovDialog::ConfirmContent> (
        this,
        [title, message, confirmText, cancelText]
        { return std::make_unique<TovDialog::ConfirmContent> (title, message, confirmText, cancelText); },
        setupConfirmContent,
        [onResult = std::move (onResult)] (TovDialog::ConfirmContent*, TovDialog::DialogResult result)
        {
            if (onResult != nullptr)
                onResult (result);
        });
}

void KIROAudioProcessorEditor::showPresetNameDialog (const juce::String& title, const juce::String& message,
                                                     const juce::String& initialText,
                                                     std::function<void (int, const juce::String&)> onResult)
{
    TovDialog::showDialog<TovDialog::PresetNameContent> (
        this,
        [title, message, initialText] { return std::make_unique<TovDialog::PresetNameContent> (title, message, initialText); },
        setupPresetNameContent,
        [onResult = std::move (onResult)] (TovDialog::PresetNameContent* content, TovDialog::DialogResult result)
        {
            if (onResult != nullptr)
                onResult (result, content != nullptr ? content->getTextField().getText() : juce::String());
        });
}
