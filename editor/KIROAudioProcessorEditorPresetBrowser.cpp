/*
 * Lists presets lazily, steps the active slot through them and opens the preset browser call-out
 * pinned just below the header bar. The list is scanned once on first use, and later steps and
 * opens reuse it. Every callback the browser content holds goes through a weak editor pointer, so
 * none runs after the editor is gone. Toggling respects the reopen guard, and opening locks hover
 * on the three header buttons until the browser closes.
 */
#include "editor/KIROAudioProcessorEditor.h"
#include "editor/presets/PresetCalloutContent.h"
#include "editor/presets/PresetScan.h"

namespace
{
constexpr int calloutFadeMs = 250;
constexpr int browserGapBelowBarPx = 6;
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::scanPresets()
{
    // Without a library, the flag stays false and the next call tries again.
    if (processor.presetLibrary == nullptr)
        return;

    presetList = kiro::scanPresets (processor.presetLibrary->presetsFolder);
    presetListScanned = true;
}

kiro::PresetGroups KIROAudioProcessorEditor::groupPresetsByFolder() const
{
    return kiro::groupPresetsByFolder (presetList);
}

void KIROAudioProcessorEditor::stepPreset (int direction)
{
    if (presetLoadInProgress)
        return;

    if (! presetListScanned)
        scanPresets();

    // The step starts from the active slot's current key. An empty result loads nothing.
    const auto key = kiro::stepPresetKey (presetList, slotPresetKeys[activeSlot()], direction);
    if (key.isNotEmpty())
        loadPreset (key);
}

juce::CallOutBox* KIROAudioProcessorEditor::getPresetBrowserCallout() const noexcept
{
    return dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent());
}

//==============================================================================
void KIROAudioProcessorEditor::togglePresetBrowser()
{
    if (isClosing)
        return;

    // If the browser is open it is closed and the guard starts. If closed, it opens unless the
    // guard is still running.
    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        startCalloutReopenGuard();
    }
    else if (! isCalloutReopenGuardActive())
        showPresetBrowser();
}

void KIROAudioProcessorEditor::showPresetBrowser()
{
    // The state menu is closed even on the early returns below.
    closeStateMenu();

    if (isClosing || presetLoadInProgress)
        return;

    if (! presetListScanned)
        scanPresets();

    if (processor.presetLibrary == nullptr)
        return;

    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        startCalloutReopenGuard();
        return;
    }

    const auto& currentKey = slotPresetKeys[activeSlot()];
    auto rows = kiro::buildPresetBrowserRows (groupPresetsByFolder(), currentKey);
    // Opening height follows the number of rows visible under the current folder-expansion state.
    const auto height = kiro::presetBrowserOpeningHeight ((int) kiro::visiblePresetBrowserRows (rows, presetFolderExpanded).size());

    const WeakEditor weakEditor (this);
    auto content = std::make_unique<TovDialog::PresetCalloutContent> (
        std::move (rows),
        [weakEditor] (const juce::String& key)
        {
            if (auto* editor = weakEditor.getComponent())
                editor->loadPreset (key);
        },
        [weakEditor]
        {
            if (auto* editor = weakEditor.getComponent())
                editor->requestSavePreset();
        },
        [weakEditor]
        {
            if (auto* editor = weakEditor.getComponent())
                editor->requestDeleteCurrentPreset();
        },
        ! kiro::isFactoryPresetKey (currentKey), &presetFolderExpanded,
        [weakEditor]
        {
            if (auto* editor = weakEditor.getComponent())
                editor->closePresetBrowser();
        });

    // The header stays hover-locked while the browser is open. releaseHeaderHoverLocks undoes
    // this.
    for (auto* button : { &previousPresetButton, &presetBar, &nextPresetButton })
        if (! button->isHoverLocked())
            button->setHoverLock (true);

    const auto x = previousPresetButton.getX();
    const auto y = presetBar.getBottom() + browserGapBelowBarPx;
    // The browser spans from the previous button's left edge to the next button's right edge. With
    // x = 20 and a right edge of 380, it is 360 wide, placed 6 px below the bar.
    const auto width = nextPresetButton.getRight() - x;
    const juce::Rectangle<int> bounds (x, y, width, height);

    content->setSize (width, height);
    auto* contentPtr = content.get();

    // The target is a 1-px-tall strip at the browser's top edge.
    auto& callout = juce::CallOutBox::launchAsynchronously (std::move (content), { x, y, width, 1 }, this);

    if (calloutLookAndFeel != nullptr && &callout.getLookAndFeel() != calloutLookAndFeel.get())
        callout.setLookAndFeel (calloutLookAndFeel.get());
    callout.setArrowSize (0.0f);
    // Laid out once without the border and arrow of the look it was made
    // with, so that pinning it below moves nothing inside it.
    callout.updatePosition ({ x, y, width, 1 }, getLocalBounds());
    // Listening lets the visibility and deletion callbacks clear presetCallout and release the
    // hover locks.
    callout.addComponentListener (this);

    callout.setBounds (bounds);
    contentPtr->setAnchor (bounds.getPosition(), width);

    // The call-out places itself around its target again when it is laid out.
    juce::Component::SafePointer<juce::CallOutBox> weakCallout (&callout);
    // Bounds are re-applied at 1 ms and 30 ms, after the call-out has repositioned itself.
    for (const auto delayMs : { 1, 30 })
        juce::Timer::callAfterDelay (delayMs, [weakCallout, bounds]
        {
            if (auto* shown = weakCallout.getComponent())
                shown->setBounds (bounds);
        });

    // The browser starts transparent and fades in.
    callout.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&callout, calloutFadeMs);

    // The browser is stored so that togglePresetBrowser and updateOverlayOrder can find it.
    presetCallout = &callout;
    updateOverlayOrder();
}
