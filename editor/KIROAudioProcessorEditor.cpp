/*
 * Builds and tears down the plug-in editor, and paints its background art. The constructor copies
 * the processor's slot keys and dirty flags, creates each family of children through the setUp
 * helpers, registers parameter listeners from a fixed id list, and starts the poller and the
 * editor's timer. The destructor works in the opposite direction. It first cuts off every source
 * of asynchronous calls, then clears handlers and attachments, cancels animations and detaches
 * look-and-feels. The same id list drives both adding and removing parameter listeners, so the two
 * always match.
 */
#include "editor/KIROAudioProcessorEditor.h"

#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"
#include "editor/EditorLayout.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"

#include <BinaryData.h>

namespace
{
// ImageCache keeps decoded images, so another editor instance reuses them instead of decoding the
// same data again.
juce::Image loadImage (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

KIROAudioProcessorEditor::KIROAudioProcessorEditor (KIROAudioProcessor& processorToEdit)
    : tovAaxAutomation::Editor (processorToEdit),
      processor (processorToEdit),
      vuMeter (processorToEdit),
      grMeter (processorToEdit)
{
    subscribeToShortcutSwitch();
    tagOwnCodeControls();
    assignLayoutIds();
    setLookAndFeel (&marloLookAndFeel);
    preloadEmbeddedTypefaces();
    calloutLookAndFeel = std::make_unique<TovDialog::TransparentCalloutLaf>();

    // getSlotPresetKey answers from this copy, and dirtyMirror holds the per-slot dirty flags for
    // the editor's display.
    slotPresetKeys[0] = processor.getSlotPresetPath (0);
    slotPresetKeys[1] = processor.getSlotPresetPath (1);
    dirtyMirror[0] = processor.isSlotDirty (0);
    dirtyMirror[1] = processor.isSlotDirty (1);
    scanPresets();

    setUpTints();
    setUpLeftKnobs();
    setUpVerticalSliders();
    setUpHeader();
    installStateMenuCallbacks();

    // Both flashes are added hidden. The preset bar's flash is square, while the slot flash has 12
    // px rounded corners.
    addChildComponent (presetBarFlash);
    presetBarFlash.setFillColour (juce::Colours::white);
    presetBarFlash.setCornerRadius (0.0f);
    addChildComponent (slotFlash);
    slotFlash.setFillColour (juce::Colours::white);
    slotFlash.setCornerRadius (12.0f);

    setUpCharacterButtons();

    addChildComponent (infoPanel);
    addChildComponent (debugPanel);
    // The open state of the info panel is kept by the processor, so reopening the editor restores
    // it. toFront asks for keyboard focus only when the panel is already on screen.
    infoButton.setToggleState (processor.uiInfoPanelVisible.load(), juce::dontSendNotification);
    if (infoButton.getToggleState())
    {
        // The button reads "-" whenever the panel is open, as after a click.
        infoButton.setButtonText ("-");
        infoPanel.setVisible (true);
        infoPanel.toFront (infoPanel.isShowing());
    }

    setUpInfoPanel();
    setUpMenuPanel();
    refreshShortcutsButton();
    updatePresetNameDisplay();

    // Each id here is registered in registerParameterListeners and removed in the destructor from
    // this same list. A new listened parameter therefore needs adding only here.
    for (const auto* id : { kiro::ids::inputGain, kiro::ids::outputGain, kiro::ids::threshold, kiro::ids::releaseMs,
                            kiro::ids::clarity, kiro::ids::detail, kiro::ids::tilt, kiro::ids::depth, kiro::ids::mix,
                            kiro::ids::outputHpf, kiro::ids::outputLpf, kiro::ids::scHpf, kiro::ids::drive,
                            kiro::ids::safeMode, kiro::ids::autoRelease, kiro::ids::trafoOn, kiro::ids::dualMono,
                            kiro::ids::autoGainOn, kiro::ids::bypassOn, kiro::ids::detectorPeak, kiro::ids::kneeHard,
                            kiro::ids::mode })
        listenedParameterIds.emplace_back (id);

    // Only the active slot: a reference captured now for the inactive slot
    // would be the active slot's live values, and a freshly reset B would
    // show dirty on the next switch. Switching sets that slot's reference.
    processor.ensureSlotBase (processor.isStateA.load() ? 0 : 1);

    registerParameterListeners();

    addAndMakeVisible (vuMeter);
    addAndMakeVisible (grMeter);
    // The meters ignore the mouse, so clicks reach whatever lies beneath them.
    vuMeter.setInterceptsMouseClicks (false, false);
    grMeter.setInterceptsMouseClicks (false, false);

    // The tints are sent to the back again after the other children exist, so all three stay
    // beneath every control.
    for (auto* tint : { &skyBlueTint, &blueTint, &purpleTint })
        tint->toBack();

    setUpBypassDimmer();

    // The underlay is set up after this, because setUpJoinedUnderlay sizes it from getLocalBounds,
    // which needs the final size.
    setSize (kiro::layout::editorWidth, kiro::layout::editorHeight);

    refreshTints (false);
    // setUpBypassDimmer has already stored bypassValue, so the button starts in agreement with the
    // dimmer.
    bypassButton.setToggleState (kiro::isToggleOn (bypassValue.load()), juce::dontSendNotification);

    // The window takes the focus once the host shows it; nothing can be
    // focused before that.
    setWantsKeyboardFocus (true);
    installKeyListener();

    refreshSafeButton();

    // The poller runs handleAsyncUpdate every 16 ms, and the editor's own Timer runs every 200 ms.
    poller.startTimer (16);
    startTimer (200);
    processor.addChangeListener (this);

    setUpJoinedUnderlay();
}

KIROAudioProcessorEditor::~KIROAudioProcessorEditor()
{
    // Every source of asynchronous calls is cut before anything is released: processor broadcasts,
    // the shortcut subscription, both timers, the poller's pending work and the AsyncUpdater.
    processor.removeChangeListener (this);
    shortcutSubscription.unsubscribe();
    poller.stopTimer();
    poller.clearPending();
    stopTimer();

    // Set before the state menu closes, so code that checks it during that step sees the teardown.
    isClosing = true;
    closeStateMenu();
    cancelPendingUpdate();

    // Handlers are detached before the later steps change controls, so those changes do not reach
    // editor code.
    clearCallbacks();
    releaseAttachments();

    // Only this window's fades: the desktop's animator is shared with every
    // other open instance, whose panels would stop half faded.
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
    for (auto* child : getChildren())
        desktopAnimator.cancelAnimation (child, false);
    panelAnimator.cancelAllAnimations (false);

    clearDialogStack();
    closePresetBrowser();
    menuDismissOverlay.setVisible (false);

    // The readout labels are separate members. The sliders drop their pointers to them, and the
    // labels drop their editor callbacks, before either side is destroyed.
    detailSlider.setReadoutLabel (nullptr);
    driveSlider.setReadoutLabel (nullptr);
    for (auto* label : { &detailLabel, &driveLabel })
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }

    for (auto* slider : { &inputKnob, &thresholdKnob, &releaseKnob, &outputKnob, &toneKnob, &clarityKnob, &depthKnob,
                          &detailSlider, &driveSlider, &outputHpfKnob, &mixKnob, &outputLpfKnob })
    {
        // Clearing each slider's look-and-feel means none still refers to a look-and-feel object
        // when that object is released.
        slider->setLookAndFeel (nullptr);
        slider->closeInlineEditor();
    }

    // Only ids that resolve to a parameter were registered, so the same test picks exactly those
    // to remove.
    for (const auto& id : listenedParameterIds)
        if (processor.parameterState.getParameter (id) != nullptr)
            processor.parameterState.removeParameterListener (id, this);

    // A modal component inside this editor is dismissed with result 0 before the children it sits
    // in are destroyed.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (isParentOf (modal))
            modal->exitModalState (0);

    // Each look-and-feel is detached from its user before the object is released. The editor's own
    // look-and-feel is cleared last, just before the key listener goes.
    calloutLookAndFeel.reset();
    logoHitbox.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
    dropKeyListener();
}

void KIROAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
    {
        // The artwork is drawn at twice the design size.
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (0.5f));
        return;
    }

    // Without the art, the editor falls back to a darkened window background colour.
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f));
}

//==============================================================================
void KIROAudioProcessorEditor::setUpTints()
{
    // Four images are loaded: the base art that paint draws, and three tinted variants that each
    // go into their own fade overlay.
    backgroundImage = loadImage (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    skyBlueBackground = loadImage (BinaryData::KIRO_BG_SKYBLUE_png, BinaryData::KIRO_BG_SKYBLUE_pngSize);
    blueBackground = loadImage (BinaryData::KIRO_BG_BLUE_png, BinaryData::KIRO_BG_BLUE_pngSize);
    purpleBackground = loadImage (BinaryData::KIRO_BG_PURPLE_png, BinaryData::KIRO_BG_PURPLE_pngSize);

    const std::array<std::pair<ImageFadeOverlay*, juce::Image*>, 3> tints { {
        { &skyBlueTint, &skyBlueBackground }, { &blueTint, &blueBackground }, { &purpleTint, &purpleBackground } } };

    // Each tint starts hidden, ignores the mouse and sits behind the other children.
    for (auto& [tint, image] : tints)
    {
        addAndMakeVisible (*tint);
        tint->setInterceptsMouseClicks (false, false);
        tint->setImage (*image);
        tint->hideNow();
        tint->toBack();
    }
}

void KIROAudioProcessorEditor::setUpBypassDimmer()
{
    addAndMakeVisible (bypassDimmer);
    bypassDimmer.setInterceptsMouseClicks (false, false);
    bypassDimmer.setFillColour (juce::Colours::black);
    bypassDimmer.setCornerRadius (0.0f);

    const auto* bypass = processor.parameterState.getRawParameterValue (kiro::ids::bypassOn);
    // A missing bypass parameter counts as off. When bypass is on, the dimmer starts in front at
    // 0.8 alpha; when off, it starts hidden at zero alpha.
    const auto engaged = bypass != nullptr && kiro::isToggleOn (bypass->load());
    bypassValue = engaged ? 1.0f : 0.0f;
    bypassDimmer.setAlpha (engaged ? 0.8f : 0.0f);
    bypassDimmer.setVisible (engaged);
    if (engaged)
        bypassDimmer.toFront (false);

    // Raising the dimmer would cover open panels, so those panels are raised above it again.
    if (menuPanel.isVisible())
        menuPanel.toFront (false);
    if (infoPanel.isVisible())
        infoPanel.toFront (infoPanel.isShowing());
}

void KIROAudioProcessorEditor::setUpJoinedUnderlay()
{
    // Three pairs of neighbouring header controls share joined backgrounds: each arrow with the
    // preset bar, and slot A with slot B.
    joinedUnderlay.pairs[0] = { &previousPresetButton, &presetBar };
    joinedUnderlay.pairs[1] = { &presetBar, &nextPresetButton };
    joinedUnderlay.pairs[2] = { &slotAButton, &slotBButton };
    joinedUnderlay.colour = juce::Colour (0xff383838);
    joinedUnderlay.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (joinedUnderlay);
    // The underlay covers the whole editor and sits directly behind previousPresetButton, so it is
    // drawn beneath the header buttons but above the children further back.
    joinedUnderlay.setBounds (getLocalBounds());
    joinedUnderlay.toBehind (&previousPresetButton);
}

void KIROAudioProcessorEditor::registerParameterListeners()
{
    // Ids that name no parameter are skipped, and the destructor applies the same test when
    // removing listeners.
    for (const auto& id : listenedParameterIds)
        if (processor.parameterState.getParameter (id) != nullptr)
            processor.parameterState.addParameterListener (id, this);
}

//==============================================================================
void KIROAudioProcessorEditor::clearCallbacks()
{
    // The four character buttons appear in both lists below, as each has an onClick lambda and
    // also the editor registered as its listener.
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    for (auto* button : { &autoReleaseButton, &detectorButton, &kneeButton, &modeButton })
        button->onClick = nullptr;
    menuDismissOverlay.onClick = nullptr;
    logoHitbox.onClick = nullptr;

    for (auto* button : std::initializer_list<juce::Button*> {
             &previousPresetButton, &nextPresetButton, &presetBar, &slotAButton, &slotBButton, &infoButton, &bypassButton,
             &safeButton, &trafoButton, &dualMonoButton, &autoGainButton, &v3Button, &manualButton, &websiteButton,
             &shortcutsButton, &kneeButton, &detectorButton, &modeButton, &autoReleaseButton })
        button->removeListener (this);
}

void KIROAudioProcessorEditor::releaseAttachments()
{
    // Each unique_ptr is reset inside the destructor body, while the parameter state and every
    // bound control are still alive.
    for (auto* attachment : { &inputGainAttachment, &outputGainAttachment, &thresholdAttachment, &releaseMsAttachment,
                              &clarityAttachment, &detailAttachment, &tiltAttachment, &depthAttachment, &driveAttachment,
                              &outputHpfAttachment, &mixAttachment, &outputLpfAttachment })
        attachment->reset();

    for (auto* attachment : { &bypassOnAttachment, &dualMonoAttachment, &autoGainOnAttachment, &kneeHardAttachment,
                              &detectorPeakAttachment, &autoReleaseAttachment })
        attachment->reset();
}
