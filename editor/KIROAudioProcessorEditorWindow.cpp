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
