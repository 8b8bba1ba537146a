#include "editor/KIROAudioProcessorEditor.h"

#include "core/EditorFactory.h"
#include "parameters/ParameterIds.h"
#include "ui/aaxautomation/ParameterTagging.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/shortcuts/ShortcutPreference.h"

juce::AudioProcessorEditor* createKiroEditor (KIROAudioProcessor& processor)
{
    return new tovRescale::Editor (processor, std::make_unique<KIROAudioProcessorEditor> (processor),
                                   tovUiShortcuts::kiroProductName, getMontserratFont (18.0f));
}

void KIROAudioProcessorEditor::subscribeToShortcutSwitch()
{
    tovUiShortcuts::subscribeProcessor (processor, shortcutSubscription, [this] { refreshShortcutsButton(); });
}

void KIROAudioProcessorEditor::tagOwnCodeControls()
{
    // The attached controls are tagged where they are bound.
    tovAaxAutomation::tagParameterComponent (modeButton, processor.parameterState, kiro::ids::mode);
    tovAaxAutomation::tagParameterComponent (safeButton, processor.parameterState, kiro::ids::safeMode);
    tovAaxAutomation::tagParameterComponent (trafoButton, processor.parameterState, kiro::ids::trafoOn);
    tovAaxAutomation::tagParameterComponent (scHpfControl, processor.parameterState, kiro::ids::scHpf);
}

void KIROAudioProcessorEditor::installKeyListener()
{
    keyListener = std::make_unique<TovDialog::InfoKeyListener> (*this, processor.uiShortcutsState);
    addKeyListener (keyListener.get());
}

void KIROAudioProcessorEditor::dropKeyListener()
{
    if (keyListener != nullptr)
        removeKeyListener (keyListener.get());

    keyListener.reset();
}

//==============================================================================
void KIROAudioProcessorEditor::parentHierarchyChanged()
{
    tovAaxAutomation::Editor::parentHierarchyChanged();
    takeKeyboardFocusSoon();
}

void KIROAudioProcessorEditor::visibilityChanged()
{
    tovAaxAutomation::Editor::visibilityChanged();
    takeKeyboardFocusSoon();
}

void KIROAudioProcessorEditor::takeKeyboardFocusSoon()
{
    if (isClosing || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // A host shows its window after it has attached the view: ask once the
    // message loop gets there, and again from the timer should it be later.
    juce::MessageManager::callAsync ([weakEditor = weakThis]
    {
        if (auto* editor = weakEditor.getComponent())
            editor->takeKeyboardFocusIfShown();
    });
}

void KIROAudioProcessorEditor::takeKeyboardFocusIfShown()
{
    const auto showing = isShowing();
    const auto newlyShown = showing && ! wasShowing;
    wasShowing = showing;

    if (isClosing || ! newlyShown)
        return;

    // The shortcuts listen on this component: keys reach it only while the
    // focus is here or below. Focus already inside stays where it is, and a
    // text field elsewhere that the user is typing into keeps it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == this || isParentOf (focused) || TovDialog::InfoKeyListener::isInsideTextEditor (focused))
        return;

    grabKeyboardFocus();
}
