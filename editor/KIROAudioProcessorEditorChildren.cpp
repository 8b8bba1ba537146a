/*
 * Gives the editor's child components their IDs and builds the header, the character buttons, the
 * info and debug panels and the menu panel. Most controls are styled through BarButton setters and
 * registered with the editor as a listener. Only some are bound to parameters, with the bindButton
 * and bindSlider calls shown here. setUpCharacterButtons installs the click callbacks before
 * binding, and the mode button is left as a plain push button. The menu panel and its dismiss
 * overlay start hidden. A transparent logo hitbox toggles them.
 */
#include "parameters/ParameterIds.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "editor/ValueTexts.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"


void KIROAudioProcessorEditor::assignLayoutIds()
{
    // Each component ID is the member's own name, so a lookup by ID string finds the field of the
    // same name.
    const std::initializer_list<std::pair<juce::Component*, const char*>> children {
        { &joinedUnderlay, "joinedUnderlay" }, { &previousPresetButton, "previousPresetButton" }, { &presetBar, "presetBar" },
        { &nextPresetButton, "nextPresetButton" }, { &slotAButton, "slotAButton" }, { &slotBButton, "slotBButton" },
        { &infoButton, "infoButton" }, { &bypassButton, "bypassButton" }, { &thresholdKnob, "thresholdKnob" },
        { &releaseKnob, "releaseKnob" }, { &releaseDimmer, "releaseDimmer" }, { &inputKnob, "inputKnob" },
        { &outputKnob, "outputKnob" }, { &clarityKnob, "clarityKnob" }, { &toneKnob, "toneKnob" }, { &depthKnob, "depthKnob" },
        { &detailSlider, "detailSlider" }, { &driveSlider, "driveSlider" }, { &detailLabel, "detailLabel" },
        { &driveLabel, "driveLabel" }, { &kneeButton, "kneeButton" }, { &detectorButton, "detectorButton" },
        { &modeButton, "modeButton" }, { &autoReleaseButton, "autoReleaseButton" }, { &grMeter, "grMeter" },
        { &vuMeter, "vuMeter" }, { &bypassDimmer, "bypassDimmer" }, { &menuDismissOverlay, "menuDismissOverlay" },
        { &skyBlueTint, "skyBlueTint" }, { &blueTint, "blueTint" }, { &purpleTint, "purpleTint" },
        { &logoHitbox, "logoHitbox" }, { &menuPanel, "menuPanel" }, { &manualButton, "manualButton" },
        { &websiteButton, "websiteButton" }, { &shortcutsButton, "shortcutsButton" }, { &infoPanel, "infoPanel" },
        { &dualMonoButton, "dualMonoButton" }, { &safeButton, "safeButton" }, { &trafoButton, "trafoButton" },
        { &scHpfControl, "scHpfControl" }, { &autoGainButton, "autoGainButton" }, { &outputHpfKnob, "outputHpfKnob" },
        { &mixKnob, "mixKnob" }, { &outputLpfKnob, "outputLpfKnob" }, { &outputHpfLabel, "outputHpfLabel" },
        { &mixLabel, "mixLabel" }, { &outputLpfLabel, "outputLpfLabel" }, { &versionLabel, "versionLabel" },
        { &debugPanel, "debugPanel" }, { &v3Button, "v3Button" }, { &agDebugLabel, "agDebugLabel" },
        { &presetBarFlash, "presetBarFlash" }, { &slotFlash, "slotFlash" }, { &clickFlash, "clickFlash" }
    };

    for (const auto& [child, id] : children)
        child->setComponentID (id);
}

//==============================================================================
void KIROAudioProcessorEditor::setUpHeader()
{
    for (auto* button : { &previousPresetButton, &nextPresetButton })
    {
        // The preset arrows only push, take no keyboard focus and report clicks to the editor.
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (false);
    }

    addAndMakeVisible (presetBar);
    presetBar.addListener (this);
    presetBar.setClickingTogglesState (false);
    presetBar.setTextJustification (juce::Justification::centred);
    presetBar.getProperties().set ("isPresetDisplay", true);
    presetBar.setWhiteText (true);
    // The preset bar reacts on mouse down rather than on release.
    presetBar.setTriggeredOnMouseDown (true);
    presetBar.setWantsKeyboardFocus (false);

    for (auto* button : { &slotAButton, &slotBButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setClickingTogglesState (false);
    }
    for (auto* button : { &infoButton, &bypassButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setClickingTogglesState (true);
    }
    infoButton.setFont (getMontserratFont (23.0f));

    // isStateA is read once here, so exactly one slot starts highlighted.
    const auto aActive = processor.isStateA.load();
    slotAButton.setHighlighted (aActive);
    slotBButton.setHighlighted (! aActive);

    // Only bypass is bound to a parameter here. The info button toggles by itself, with no
    // attachment.
    bindButton (bypassButton, kiro::ids::bypassOn, bypassOnAttachment);

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetBar })
        button->setWhiteText (true);
    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetBar, &slotAButton, &slotBButton, &infoButton, &bypassButton })
    {
        button->clearOutline();
        button->setAnimatedFill (true);
        button->setHoverOutline (false);
    }

    // Joined pairs are rounded only on their outer ends.
    previousPresetButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    slotAButton.setCornerRadii (12.0f, 0.0f, 0.0f, 12.0f);
    nextPresetButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);
    slotBButton.setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);
    presetBar.setCornerRadius (0.0f);
    infoButton.setCornerRadius (12.0f);
    bypassButton.setCornerRadius (12.0f);
}

void KIROAudioProcessorEditor::setUpCharacterButtons()
{
    // These three toggle on click. detectorButton carries the invertToggleVisual property.
    for (auto* button : { &autoReleaseButton, &detectorButton, &kneeButton })
    {
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
    }
    detectorButton.getProperties().set ("invertToggleVisual", true);

    addAndMakeVisible (modeButton);
    // The mode button does not toggle. Each user click steps the choice parameter in onModeClicked
    // instead.
    modeButton.setClickingTogglesState (false);
    // The callbacks are installed before binding, so toggles announced by the attachments reach
    // the handlers. The refresh calls after binding still set the texts when no change is
    // announced, for example for an unknown id.
    installCharacterButtonCallbacks();
    refreshModeButtonText();

    bindButton (autoReleaseButton, kiro::ids::autoRelease, autoReleaseAttachment);
    bindButton (detectorButton, kiro::ids::detectorPeak, detectorPeakAttachment);
    bindButton (kneeButton, kiro::ids::kneeHard, kneeHardAttachment);

    refreshDetectorButtonText();
    refreshKneeButtonText();
    refreshAutoReleaseButton();
}

void KIROAudioProcessorEditor::setUpInfoPanel()
{
    // This lambda styles buttons that setUpInfoToggle does not handle. It takes a parent because
    // v3Button goes into debugPanel, not infoPanel.
    const auto styleInfoButton = [this] (BarButton& button, juce::Component& parent)
    {
        parent.addAndMakeVisible (button);
        button.addListener (this);
        button.setRoleColours (true);
        button.setPinkHover (false);
        button.clearOutline();
        button.setCornerRadius (12.0f);
        button.setFont (getMontserratFont (15.0f));
    };

    styleInfoButton (safeButton, infoPanel);
    safeButton.setWhiteText (false);
    safeButton.setClickingTogglesState (false);
    // safeButton is an unbound push button with the clip role that fires on mouse down.
    safeButton.getProperties().set ("role", "clip");
    safeButton.setTriggeredOnMouseDown (true);
    safeButton.setWantsKeyboardFocus (false);

    styleInfoButton (trafoButton, infoPanel);
    trafoButton.setWhiteText (true);
    trafoButton.setClickingTogglesState (true);
    // trafoButton has no attachment. Its state is read once from the parameter and mirrored in
    // trafoValue as 0 or 1.
    const auto trafoOn = isParameterOn (kiro::ids::trafoOn);
    trafoButton.setToggleState (trafoOn, juce::dontSendNotification);
    trafoValue = trafoOn ? 1.0f : 0.0f;

    setUpInfoToggle (dualMonoButton, kiro::ids::dualMono, "DUAL MONO", &dualMonoAttachment);
    dualMonoButton.setFont (getMontserratFont (15.0f));
    // This replaces the text setUpInfoToggle just set, showing STEREO while the parameter is off.
    dualMonoButton.setButtonText (isParameterOn (kiro::ids::dualMono) ? "DUAL MONO" : "STEREO");
    refreshDualMonoButton();

    setUpInfoToggle (autoGainButton, kiro::ids::autoGainOn, "AUTO GAIN", &autoGainOnAttachment);
    autoGainButton.setFont (getMontserratFont (15.0f));

    styleInfoButton (v3Button, debugPanel);
    v3Button.setWhiteText (false);
    v3Button.setClickingTogglesState (false);
    refreshV3Button();

    // The debug label sits in debugPanel and lets clicks pass through.
    debugPanel.addAndMakeVisible (agDebugLabel);
    agDebugLabel.setFont (getMontserratFont (10.0f));
    agDebugLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.88f));
    agDebugLabel.setJustificationType (juce::Justification::topLeft);
    agDebugLabel.setInterceptsMouseClicks (false, false);

    infoPanel.addAndMakeVisible (scHpfControl);
    // Callbacks are installed after the control is added to infoPanel, and they read the parameter
    // looked up inside installScHpfCallbacks.
    installScHpfCallbacks();

    // Each info knob is set up, bound, given its value text and then given its caption.
    setUpInfoKnob (outputHpfKnob);
    bindSlider (outputHpfKnob, kiro::ids::outputHpf, outputHpfAttachment);
    outputHpfKnob.setValueTextFunction ([] (double v) { return kiro::valuetext::highPassText (v); });
    setUpCaption (outputHpfLabel, "hpf");

    setUpInfoKnob (mixKnob);
    bindSlider (mixKnob, kiro::ids::mix, mixAttachment);
    mixKnob.setValueTextFunction ([] (double v) { return kiro::valuetext::mixText (v); });
    setUpCaption (mixLabel, "mix");

    setUpInfoKnob (outputLpfKnob);
    bindSlider (outputLpfKnob, kiro::ids::outputLpf, outputLpfAttachment);
    outputLpfKnob.setValueTextFunction ([] (double v) { return kiro::valuetext::lowPassText (v); });
    setUpCaption (outputLpfLabel, "lpf");
}

void KIROAudioProcessorEditor::setUpMenuPanel()
{
    // Both the menu panel and the dismiss overlay are added hidden.
    addChildComponent (menuPanel);
    menuPanel.setOpaque (false);
    addChildComponent (menuDismissOverlay);
    menuDismissOverlay.onClick = [this] (const juce::MouseEvent&)
    {
        // A click on the overlay closes the menu only while the panel is showing, so it never
        // opens it.
        if (menuPanel.isVisible())
            toggleMenuPanel();
    };

    auto versionText = juce::String ("KIRO v") + JucePlugin_VersionString;
    // An asterisk is added to the version text when any embedded typeface is missing.
    if (isAnyEmbeddedTypefaceMissing())
        versionText << "*";
    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (getMontserratBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff4cb3ab));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
    infoPanel.addAndMakeVisible (versionLabel);

    addAndMakeVisible (logoHitbox);
    logoHitbox.setButtonText ({});
    // Every button colour is transparent, so the logo hitbox is an invisible click area.
    for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        logoHitbox.setColour (id, juce::Colour());
    logoHitbox.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<TovDialog::TovrinHitboxLNF>();
    // The look and feel is held by the editor's unique_ptr, which must outlive its use by the
    // button, as JUCE requires for a raw look-and-feel pointer.
    logoHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    logoHitbox.onClick = [this] { toggleMenuPanel(); };

    const std::initializer_list<std::tuple<BarButton*, const char*, const char*>> buttons {
        { &manualButton, "manual", "MANUAL" }, { &websiteButton, "website", "WEBSITE" }, { &shortcutsButton, "shortcut", "SHORTCUTS" }
    };
    // Each menu button gets the same styling, plus its own role property and label.
    for (const auto& [button, role, text] : buttons)
    {
        menuPanel.addAndMakeVisible (*button);
        button->addListener (this);
        button->clearOutline();
        button->setWhiteText (false);
        button->setRoleColours (true);
        button->setPinkHover (false);
        button->setCornerRadius (12.0f);
        button->setClickingTogglesState (false);
        button->getProperties().set ("role", role);
        button->setButtonText (text);
    }
    // Only the manual and website buttons get onClick handlers here. SHORTCUTS relies on the
    // editor's listener alone.
    installWebLinks();
}
