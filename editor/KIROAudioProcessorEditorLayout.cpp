/*
 * Places every editor child from the kiro::layout table, looked up by the child's component ID and
 * scaled to the editor's current width and height. Between placements, resized rebuilds the
 * z-order: tints at the back, header buttons and dimmers above the controls, and the info and
 * debug panels above those. It ends with updateOverlayOrder, which re-applies the overlay order.
 */
#include "editor/EditorLayout.h"
#include "editor/KIROAudioProcessorEditor.h"

namespace
{
// Every child carries its layout name as its component id, so that the
// table alone decides where it goes (and tests can find it by that name).
void place (juce::Component& child, int width, int height)
{
    // An ID missing from the table asserts in debug builds. In release builds the child keeps its
    // old bounds.
    const auto* entry = kiro::layout::find (child.getComponentID().toStdString());
    jassert (entry != nullptr);
    if (entry != nullptr)
        child.setBounds (kiro::layout::toRectangle (kiro::layout::boundsAt (*entry, width, height)));
}
} // namespace

void KIROAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Helper that places a batch of children at the same width and height.
    const auto placeAll = [w, h] (std::initializer_list<juce::Component*> children)
    {
        for (auto* child : children)
            place (*child, w, h);
    };

    place (joinedUnderlay, w, h);
    joinedUnderlay.repaint();

    placeAll ({ &previousPresetButton, &bypassButton, &infoButton, &slotBButton, &slotAButton, &nextPresetButton, &presetBar });

    placeAll ({ &thresholdKnob, &releaseKnob });
    // The release dimmer copies the knob's bounds rather than having a table entry.
    releaseDimmer.setBounds (releaseKnob.getBounds());
    releaseDimmer.setCornerRadius (56.0f);
    releaseDimmer.repaint();
    if (releaseDimmer.isVisible())
        releaseDimmer.toFront (false);

    placeAll ({ &inputKnob, &outputKnob, &clarityKnob, &toneKnob, &depthKnob, &detailSlider, &driveSlider, &detailLabel,
                &driveLabel, &kneeButton, &detectorButton, &modeButton, &autoReleaseButton, &grMeter, &vuMeter, &bypassDimmer });

    // Header controls and their dimmers are raised above the knobs placed before them.
    for (auto* header : std::initializer_list<juce::Component*> { &previousPresetButton, &nextPresetButton, &presetBar, &slotAButton,
                                                                  &slotBButton, &infoButton, &bypassButton, &presetBarFlash,
                                                                  &bypassDimmer })
        header->toFront (false);
    // A panel asks for keyboard focus only when it is actually showing.
    if (infoPanel.isVisible())
        infoPanel.toFront (infoPanel.isShowing());
    if (debugPanel.isVisible())
        debugPanel.toFront (debugPanel.isShowing());

    placeAll ({ &menuDismissOverlay, &skyBlueTint, &blueTint, &purpleTint });
    // The tints go to the back, beneath every other child.
    for (auto* tint : { &skyBlueTint, &blueTint, &purpleTint })
        tint->toBack();

    placeAll ({ &logoHitbox, &menuPanel, &manualButton, &websiteButton, &shortcutsButton });
    placeAll ({ &infoPanel, &safeButton, &trafoButton, &dualMonoButton, &autoGainButton, &scHpfControl, &outputHpfKnob, &mixKnob,
                &outputLpfKnob, &outputHpfLabel, &mixLabel, &outputLpfLabel, &versionLabel });
    placeAll ({ &debugPanel, &v3Button, &agDebugLabel });

    // Only while the panel shows may its buttons take the keyboard focus.
    for (auto* button : std::initializer_list<juce::Component*> { &safeButton, &trafoButton, &dualMonoButton, &autoGainButton })
        button->toFront (infoPanel.isShowing());
    for (auto* child : std::initializer_list<juce::Component*> { &outputHpfKnob, &mixKnob, &outputLpfKnob, &outputHpfLabel, &mixLabel,
                                                                 &outputLpfLabel, &scHpfControl })
        child->toFront (false);

    // The bypass dimmer is raised again over the info-panel controls, and the info panel is raised
    // back above it.
    bypassDimmer.toFront (false);
    if (infoPanel.isVisible())
        infoPanel.toFront (infoPanel.isShowing());

    updateOverlayOrder();
}
