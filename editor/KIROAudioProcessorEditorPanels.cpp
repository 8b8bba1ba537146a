#include "parameters/ParameterIds.h"
#include "editor/EditorLayout.h"
#include "editor/KIROAudioProcessorEditor.h"

namespace
{
constexpr int panelFadeMs = 250;
} // namespace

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
        menuPanelFade.stop();
        if (menuPanel.isShowing())
            panelAnimator.fadeOut (&menuPanel, panelFadeMs);
        menuPanel.setVisible (false);

        // The dismiss layer goes once the fade is over, unless the menu came back meanwhile.
        juce::Timer::callAfterDelay (310, [weakEditor = weakThis]
        {
            auto* editor = weakEditor.getComponent();
            if (editor == nullptr || editor->isClosing)
                return;
            const auto shown = editor->menuPanel.isVisible()
                               && (editor->menuPanel.getAlpha() > 0.01f || editor->menuPanelFade.isFading());
            if (! shown)
                editor->menuDismissOverlay.setVisible (false);
            editor->updateOverlayOrder();
        });
    }
    else
    {
        menuDismissOverlay.setBounds (getLocalBounds());
        menuDismissOverlay.setVisible (true);
        menuDismissOverlay.toFront (false);
        menuPanel.toFront (false);
        // The framework's fadeIn leaves a panel alone that is visible at alpha
        // 1, and a fade-out still running would end at alpha 0 over ours.
        panelAnimator.cancelAnimation (&menuPanel, false);
        menuPanelFade.fadeIn();
    }

    if (auto* top = topDialogHost.getComponent(); top != nullptr && openDialogCount.load() > 0)
        top->toFront (! top->hasKeyboardFocus (true));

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

    // Every open dialog stays above the panels, the newest on top; a field
    // inside the top one keeps the focus it has.
    for (auto& host : dialogStack)
        if (host.get() != topDialogHost.getComponent())
        {
            host->setBounds (getLocalBounds());
            host->toFront (false);
        }

    if (auto* top = topDialogHost.getComponent())
    {
        top->setBounds (getLocalBounds());
        top->toFront (false);
        if (! top->hasKeyboardFocus (true))
            top->grabKeyboardFocus();
    }
}
