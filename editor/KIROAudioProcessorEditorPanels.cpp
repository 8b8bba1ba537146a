#include "core/parameters/ParameterIds.h"
#include "editor/EditorLayout.h"
#include "editor/KIROAudioProcessorEditor.h"

namespace
{
constexpr int panelFadeMs = 250;

void writeGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

//==============================================================================
void KIROAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing || button == nullptr)
        return;

    // Attached buttons announce parameter-driven toggles as clicks as well:
    // only the user's own clicks flash or act.
    auto* bar = dynamic_cast<BarButton*> (button);
    if (bar == nullptr || ! bar->isUserClick())
        return;

    if (! (bool) bar->getProperties()["isPresetDisplay"])
        flashComponent (*bar, 0.4f);

    if (button == &infoButton)
        setInfoPanelShown (infoButton.getToggleState());
    else if (button == &safeButton)
        cycleSafeMode();
    else if (button == &trafoButton)
        toggleTransformer();
    else if (button == &v3Button)
    {
        processor.setV3Enabled (! processor.isV3Enabled());
        refreshV3Button();
    }
}

void KIROAudioProcessorEditor::cycleSafeMode()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState.getParameter (kiro::ids::safeMode));
    if (choice == nullptr)
        return;

    const auto n = choice->choices.size();
    const auto next = n > 0 ? (choice->getIndex() + 1) % n : 0;
    writeGesture (*choice, n > 1 ? (float) next / (float) (n - 1) : 0.0f);

    // Shown at once, ahead of the parameter's echo.
    safeButton.getProperties().set ("modeIndex", next);
    safeButton.setButtonText (juce::StringArray { "OFF", "SAFE", "AGGRO" }[juce::jlimit (0, 2, next)]);
    safeButton.repaint();
}

void KIROAudioProcessorEditor::toggleTransformer()
{
    if (auto* parameter = processor.parameterState.getParameter (kiro::ids::trafoOn))
        writeGesture (*parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

void KIROAudioProcessorEditor::flashComponent (juce::Component& target, float peakAlpha)
{
    auto* host = target.getParentComponent() != nullptr ? target.getParentComponent() : static_cast<juce::Component*> (this);

    clickFlash.setFillColour (juce::Colours::white);
    if (auto* bar = dynamic_cast<BarButton*> (&target))
    {
        const auto radii = bar->getCornerRadii();
        clickFlash.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    }
    else
        clickFlash.setCornerRadius (12.0f);

    if (clickFlash.getParentComponent() != host)
    {
        if (auto* oldParent = clickFlash.getParentComponent())
            oldParent->removeChildComponent (&clickFlash);
        host->addAndMakeVisible (clickFlash);
    }

    clickFlash.setBounds (host->getLocalArea (target.getParentComponent(), target.getBounds()));
    clickFlash.toFront (false);
    clickFlash.flash (peakAlpha, 60, 260, 1);
}

bool KIROAudioProcessorEditor::isTypingIntoAField() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return dynamic_cast<juce::TextEditor*> (focused) != nullptr && isParentOf (focused);
}

//==============================================================================
void KIROAudioProcessorEditor::setInfoPanelShown (bool shown)
{
    infoButton.setButtonText (shown ? "-" : "+");
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (shown)
    {
        bypassDimmer.toFront (false);
        const auto wasFullyShown = infoPanel.isVisible() && infoPanel.getAlpha() >= 1.0f;
        infoPanel.setVisible (true);
        infoPanel.toFront (infoPanel.isShowing());
        if (! wasFullyShown)
            infoPanel.setAlpha (0.0f);
        animator.fadeIn (&infoPanel, panelFadeMs);
    }
    else
    {
        if (infoPanel.isShowing())
            animator.fadeOut (&infoPanel, panelFadeMs);
        infoPanel.setVisible (false);
        bypassDimmer.toFront (false);
    }

    processor.uiInfoPanelVisible = shown;
    updateOverlayOrder();
}

void KIROAudioProcessorEditor::toggleMenuPanel()
{
    if (menuPanel.isVisible())
    {
        if (menuPanel.isShowing())
            panelAnimator.fadeOut (&menuPanel, panelFadeMs);
        menuPanel.setVisible (false);

        // The dismiss layer goes once the fade is over, unless the menu came back meanwhile.
        juce::Component::SafePointer<KIROAudioProcessorEditor> safeThis (this);
        juce::Timer::callAfterDelay (310, [safeThis]
        {
            if (safeThis == nullptr || safeThis->isClosing)
                return;
            if (! safeThis->menuPanel.isVisible() || safeThis->menuPanel.getAlpha() <= 0.01f)
                safeThis->menuDismissOverlay.setVisible (false);
            safeThis->updateOverlayOrder();
        });
    }
    else
    {
        menuDismissOverlay.setBounds (getLocalBounds());
        menuDismissOverlay.setVisible (true);
        menuDismissOverlay.toFront (false);
        menuPanel.toFront (false);
        menuPanel.setVisible (true);
        panelAnimator.fadeIn (&menuPanel, panelFadeMs);
    }

    updateOverlayOrder();
}

void KIROAudioProcessorEditor::updateOverlayOrder()
{
    // A dialog never sits under the dimmer.
    if (openDialogCount.load() > 0)
    {
        bypassDimmer.stopTimer();
        bypassDimmer.setAlpha (0.0f);
        bypassDimmer.setVisible (false);
    }

    for (auto* tint : { &skyBlueTint, &blueTint, &purpleTint })
        tint->toBack();

    if (releaseDimmer.isVisible())
        releaseDimmer.toFront (false);

    bypassDimmer.setBounds (0, kiro::layout::headerHeight, getWidth(), juce::jmax (getHeight() - kiro::layout::headerHeight, 0));
    bypassDimmer.toFront (false);

    // This runs on every parameter tick: while the user types a value, the
    // panel must not take the focus, or the field would close and drop the text.
    if (infoPanel.isVisible())
        infoPanel.toFront (infoPanel.isShowing() && ! isTypingIntoAField() && openDialogCount.load() == 0);

    if (menuDismissOverlay.isVisible())
        menuDismissOverlay.toFront (false);
    if (menuPanel.isVisible())
        menuPanel.toFront (false);

    juce::Component* meterAnchor = infoPanel.isVisible() ? &infoPanel : menuPanel.isVisible() ? &menuPanel : nullptr;
    if (meterAnchor != nullptr)
    {
        grMeter.toBehind (meterAnchor);
        vuMeter.toBehind (meterAnchor);
    }

    for (auto* header : std::initializer_list<juce::Component*> { &previousPresetButton, &nextPresetButton, &presetBar, &slotAButton,
                                                                  &slotBButton, &infoButton, &bypassButton, &presetBarFlash,
                                                                  &logoHitbox })
        header->toFront (false);

    for (auto* callout : { presetCallout.getComponent(), stateMenuCallout.getComponent() })
    {
        if (callout == nullptr || ! callout->isVisible())
            continue;

        const auto* parent = callout->getParentComponent();
        const auto shown = parent != nullptr ? parent->isShowing() : callout->isOnDesktop() && callout->getPeer() != nullptr && ! callout->getPeer()->isMinimised();
        if (shown)
            callout->toFront (false);
    }

    // A field inside the dialog keeps the focus it has.
    if (auto* top = topDialogHost.getComponent())
    {
        top->setBounds (getLocalBounds());
        top->toFront (false);
        if (! top->hasKeyboardFocus (true))
            top->grabKeyboardFocus();
    }
}
