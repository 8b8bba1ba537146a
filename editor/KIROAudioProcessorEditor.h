/*
 * Declares the editor class, which listens in many roles at once: button clicks, parameter
 * changes, async updates, component visibility and deletion, processor change broadcasts, a 200 ms
 * timer and the dialog host stack. Every method runs on the message thread except
 * parameterChanged. The state that thread may share is declared as std::atomic. The members rely
 * on C++ declaration order. Look-and-feel objects and images come before the controls that use
 * them, and attachments come after the controls they bind. Destruction therefore removes the
 * attachments first and the look-and-feels after their controls.
 */
#pragma once

#include "core/KIROAudioProcessor.h"
#include "core/MessageThreadPoller.h"
#include "editor/presets/PresetBrowserRows.h"
#include "editor/presets/PresetList.h"
#include "ui/aaxautomation/AaxAutomationEditor.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/TovMarloLookAndFeel.h"
#include "ui/lookandfeel/TovrinHitboxLNF.h"
#include "ui/lookandfeel/TransparentCalloutLaf.h"
#include "ui/lookandfeel/VerticalSliderLookAndFeel.h"
#include "ui/dialog/DialogHostStack.h"
#include "ui/meters/GRLedBar.h"
#include "ui/meters/VULedBar.h"
#include "ui/overlays/AlphaFade.h"
#include "ui/overlays/ClickDismissOverlay.h"
#include "ui/overlays/EphemeralOverlay.h"
#include "ui/overlays/ImageFadeOverlay.h"
#include "ui/overlays/InfoPanel.h"
#include "ui/overlays/JoinedUnderlay.h"
#include "ui/shortcuts/InfoKeyListener.h"
#include "ui/shortcuts/Subscription.h"
#include "ui/widgets/BarButton.h"
#include "ui/widgets/InteractiveSlider.h"
#include "ui/widgets/PanelToggleHitboxButton.h"
#include "ui/widgets/ReadoutCaption.h"
#include "ui/widgets/ScHpfControl.h"
#include "ui/widgets/StyledButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The content of the plug-in window: 832 x 480 design pixels holding every
    knob, button, meter, panel and overlay. Message thread only, except
    parameterChanged. Split by concern over several .cpp files:
    construction and teardown here, layout, bindings and display refresh. */
class KIROAudioProcessorEditor final : public tovAaxAutomation::Editor,
                                       public juce::Button::Listener,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       public juce::AsyncUpdater,
                                       public juce::ComponentListener,
                                       public juce::ChangeListener,
                                       public juce::Timer,
                                       public TovDialog::DialogHostStack
{
public:
    // Keeps processorToEdit as a reference in processor, so the processor must outlive the editor.
    explicit KIROAudioProcessorEditor (KIROAudioProcessor& processorToEdit);
    // Tears down in a fixed order: asynchronous sources off, then handlers and attachments
    // released, animations cancelled, and look-and-feels detached.
    ~KIROAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    void buttonClicked (juce::Button* button) override;
    // The one member that may run away from the message thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Reached both through AsyncUpdater and through poller, whose lambda calls it every 16 ms once
    // the constructor starts it.
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void flashComponent (juce::Component& target, float peakAlpha);

    // Display refreshes: each sets a control from the parameter tree without
    // sending a click, so none of them loops back into a parameter.
    void refreshDualMonoButton();
    void refreshV3Button();
    void refreshAutoReleaseButton();
    void applyReleaseControlState (bool automaticReleaseOn, bool animate);
    void refreshKneeButtonText();
    void refreshDetectorButtonText();
    void refreshModeButtonText();
    void refreshSafeButton();
    void refreshTints (bool animate);
    void refreshShortcutsButton();
    void updatePresetNameDisplay();
    bool isStereoLayout() const;

    // Panels and the stacking order of the overlays.
    void setInfoPanelShown (bool shown);
    void toggleMenuPanel();
    void updateOverlayOrder();

    // The dialog stack and the call-outs over the editor.
    juce::Component* pushDialogHost (std::unique_ptr<juce::Component> host) override;
    void removeDialogHost (juce::Component* host) override;
    void refreshHeaderAndBypassDimmer();
    // Reads an atomic count, so it can be called from any thread.
    int getOpenDialogCount() const noexcept { return openDialogCount.load(); }
    // Read through a SafePointer, so it returns null once the top host has been deleted.
    juce::Component* getTopDialogHost() const noexcept { return topDialogHost.getComponent(); }
    void closePresetBrowser();
    void closeStateMenu();
    void releaseHeaderHoverLocks();
    bool isCalloutReopenGuardActive() const;
    void startCalloutReopenGuard();
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    // Commands, clicks and the mirror of the slots.
    void handleCommandMessage (int commandId) override;
    void flashSlotButton (int slot);
    void startParameterEchoHold();
    bool isParameterEchoHoldActive() const;
    void refreshSlotMirror (int slot);
    /** Shows the processor's slot state as it is now: the active slot, both
        preset keys and dirty marks, the info panel and the shortcut switch. */
    void followProcessorSlots();
    void ensureSlotReference (int slot);
    void applyDebugPanelVisibility();
    /** Shows or hides the info panel as the processor's stored flag says; call
        it after anything that applied a slot block to the live state. */
    void followInfoPanelVisibility();
    bool isDebugPanelVisible() const noexcept { return debugPanelVisible; }

    // Presets: the list, the browser, loading, saving and deleting.
    void scanPresets();
    kiro::PresetGroups groupPresetsByFolder() const;
    void stepPreset (int direction);
    void showPresetBrowser();
    void togglePresetBrowser();
    void loadPreset (const juce::String& key);
    void refreshModeControls();
    void requestSavePreset();
    void savePreset (const juce::String& name);
    void requestDeleteCurrentPreset();
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                            const juce::String& cancelText, std::function<void (int)> onResult);
    void showPresetNameDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                               std::function<void (int, const juce::String&)> onResult);
    const std::vector<kiro::PresetListEntry>& getPresetList() const noexcept { return presetList; }
    // Clamps the slot to 0 or 1, so -1 reads slot A's key and 5 reads slot B's.
    juce::String getSlotPresetKey (int slot) const { return slotPresetKeys[(size_t) juce::jlimit (0, 1, slot)]; }
    juce::CallOutBox* getPresetBrowserCallout() const noexcept;

    using WeakEditor = juce::Component::SafePointer<KIROAudioProcessorEditor>;
    static void showSavePresetDialog (WeakEditor editor);
    static void checkPresetNameAndSave (WeakEditor editor, int result, const juce::String& text);
    static void showNoPresetSelectedMessage (WeakEditor editor);
    static void showFactoryPresetDeleteMessage (WeakEditor editor);
    static void confirmDeletePreset (WeakEditor editor, const juce::String& displayName, const juce::String& key);
    static void deletePreset (WeakEditor editor, const juce::String& key, int result);

    // The A/B state menu and the process-wide state clipboard.
    void showStateMenu (int slot, BarButton* anchor);
    bool copySlotToClipboard (int slot);
    bool pasteClipboardIntoSlot (int slot);
    juce::CallOutBox* getStateMenuCallout() const noexcept;

private:
    // Construction steps that fill in a family of children.
    void setUpTints();
    void setUpLeftKnobs();
    void setUpVerticalSliders();
    void setUpHeader();
    void setUpCharacterButtons();
    void setUpInfoPanel();
    void setUpMenuPanel();
    void setUpBypassDimmer();
    void setUpJoinedUnderlay();
    void registerParameterListeners();
    void assignLayoutIds();

    // Bindings.
    void bindSlider (juce::Slider& slider, const char* parameterId,
                     std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void bindButton (juce::Button& button, const char* parameterId,
                     std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment);
    void setUpRotaryKnob (InteractiveSlider& slider, const char* knobType);
    void setUpInfoKnob (InteractiveSlider& slider);
    void setUpVerticalSlider (InteractiveSlider& slider, juce::Label& label, const char* idleText);
    void setUpInfoToggle (BarButton& button, const char* parameterId, const juce::String& text,
                          std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>* attachment);
    void setUpCaption (juce::Label& label, const juce::String& text);
    void installReadoutEditing (InteractiveSlider& slider, ReadoutCaption& label, bool isDetail);
    void installCharacterButtonCallbacks();
    void installScHpfCallbacks();
    void installWebLinks();
    void installStateMenuCallbacks();
    void showPresetResultMessage (int code);
    void followActiveSlotInfoPanel (int changedSlot);
    // 0 for state A and 1 for B, read fresh from the processor's atomic flag on each call.
    std::size_t activeSlot() const noexcept { return processor.isStateA.load() ? 0 : 1; }

    void onKneeClicked();
    void onDetectorClicked();
    void onAutoReleaseClicked();
    void onModeClicked();
    void cycleSafeMode();
    void toggleTransformer();

    bool isParameterOn (const char* parameterId) const;
    bool isTypingIntoAField() const;
    int choiceIndex (const char* parameterId, int maxIndex) const;

    // Teardown steps.
    void clearCallbacks();
    void releaseAttachments();

    //==============================================================================
    bool isClosing = false;
    KIROAudioProcessor& processor;

    // Holding it makes the embedded typefaces the ones the framework draws text with.
    ScopedGlobalLookAndFeel globalLookAndFeel;

    std::vector<kiro::PresetListEntry> presetList;
    bool presetListScanned = false;
    kiro::PresetFolderExpansion presetFolderExpanded;
    bool presetLoadInProgress = false;
    // Both entries hold "Factory/Default" until the constructor replaces them with the processor's
    // slot paths.
    std::array<juce::String, 2> slotPresetKeys { "Factory/Default", "Factory/Default" };
    // Started at 16 ms in the constructor. The destructor stops it and clears its pending work
    // before anything else is released.
    Tovrin::rt::MessageThreadPoller poller { [this] { handleAsyncUpdate(); } };

    // backgroundImage is painted at half scale. The other three are handed to the tint overlays
    // that follow.
    juce::Image backgroundImage, skyBlueBackground, blueBackground, purpleBackground;
    ImageFadeOverlay skyBlueTint, blueTint, purpleTint;

    TovMarloLookAndFeel marloLookAndFeel;
    // A private animator. The destructor cancels all of its animations at once, but cancels the
    // shared desktop animator only for this editor's children.
    juce::ComponentAnimator panelAnimator;
    // Held by pointer, so the destructor can release it at a chosen point before the editor's own
    // look-and-feel is cleared.
    std::unique_ptr<TovDialog::TransparentCalloutLaf> calloutLookAndFeel;
    std::unique_ptr<TovDialog::TovrinHitboxLNF> hitboxLookAndFeel;

    EphemeralOverlay bypassDimmer;
    juce::Image sliderThumbImage;
    std::unique_ptr<VerticalSliderLookAndFeel> verticalSliderLookAndFeel;

    // Filled once in the constructor. The same list adds and removes the parameter listeners.
    std::vector<juce::String> listenedParameterIds;
    // Indexed 0 for slot A and 1 for slot B. Seeded from processor.isSlotDirty in the constructor.
    std::array<std::atomic<bool>, 2> dirtyMirror {};

    // Atomic flags: one per parameter group whose change the display follows.
    std::atomic<bool> bypassChanged { false }, safeModeChanged { false }, dualMonoChanged { false },
        trafoChanged { false }, modeChanged { false }, detectorChanged { false }, kneeChanged { false },
        autoReleaseChanged { false };

    juce::uint32 autoClickHoldUntilMs = 0;
    bool autoClickState = false;
    // setUpBypassDimmer stores 1 or 0 here from the bypass parameter. The constructor then passes
    // it through isToggleOn to set the bypass button.
    std::atomic<float> bypassValue { 0.0f };
    std::atomic<float> trafoValue { 0.0f };

    InteractiveSlider inputKnob, thresholdKnob, releaseKnob, outputKnob, toneKnob, clarityKnob, depthKnob;
    InteractiveSlider detailSlider, driveSlider;
    InteractiveSlider outputHpfKnob, mixKnob, outputLpfKnob;
    ScHpfControl scHpfControl;

    // The strings are the captions the buttons are built with.
    StyledButton kneeButton { "SOFT" }, detectorButton { "PEAK" }, modeButton { "3A" }, autoReleaseButton { "AUTO" };

    // Each button gets its own font size from getMontserratFont at construction: 17 px for the
    // preset bar, 21 px for the info button and 18 px for the rest.
    BarButton previousPresetButton { "<", getMontserratFont (18.0f) }, nextPresetButton { ">", getMontserratFont (18.0f) },
        presetBar { "Default", getMontserratFont (17.0f) }, slotAButton { "A", getMontserratFont (18.0f) },
        slotBButton { "B", getMontserratFont (18.0f) }, infoButton { "+", getMontserratFont (21.0f) },
        bypassButton { "BYP", getMontserratFont (18.0f) };

    // One class serves three roles: the info, debug and menu panels. The layout table places each
    // panel under its own name.
    InfoPanel infoPanel, debugPanel, menuPanel;
    // Built with a reference to menuPanel, which is why it must be declared after menuPanel.
    AlphaFade menuPanelFade { menuPanel };
    ClickDismissOverlay menuDismissOverlay;
    PanelToggleHitboxButton logoHitbox { "logo" };

    BarButton safeButton { "SAFE", getMontserratFont (15.0f) }, trafoButton { "TRAFO", getMontserratFont (15.0f) },
        dualMonoButton { "DUAL MONO", getMontserratFont (15.0f) }, autoGainButton { "AUTO GAIN", getMontserratFont (15.0f) };
    BarButton v3Button { "v3 OFF", getMontserratFont (15.0f) };
    juce::Label agDebugLabel;
    // Returned by isDebugPanelVisible.
    bool debugPanelVisible = false;
    juce::Label versionLabel;
    BarButton manualButton { "MANUAL", getMontserratFont (15.0f) }, websiteButton { "WEBSITE", getMontserratFont (15.0f) },
        shortcutsButton { "SHORTCUTS", getMontserratFont (15.0f) };
    juce::Label outputHpfLabel, mixLabel, outputLpfLabel;
    ReadoutCaption detailLabel, driveLabel;

    // presetBarFlash and slotFlash are added hidden in the constructor. The layout table gives
    // releaseDimmer exactly releaseKnob's bounds.
    EphemeralOverlay presetBarFlash, clickFlash, slotFlash, releaseDimmer;

    // Released in this order, before any control goes.
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> inputGainAttachment, outputGainAttachment, thresholdAttachment, releaseMsAttachment,
        clarityAttachment, detailAttachment, tiltAttachment, depthAttachment, driveAttachment, outputHpfAttachment,
        mixAttachment, outputLpfAttachment;
    std::unique_ptr<ButtonAttachment> bypassOnAttachment, dualMonoAttachment, autoGainOnAttachment, kneeHardAttachment,
        detectorPeakAttachment, autoReleaseAttachment;

    // Both are built from the processor in the constructor's initialiser list and do not take
    // mouse clicks.
    VULedBar vuMeter;
    GRLedBar grMeter;

    // Window services: the shortcut switch shared between instances and its keys.
    void subscribeToShortcutSwitch();
    void tagOwnCodeControls();
    void installKeyListener();
    void dropKeyListener();
    void takeKeyboardFocusSoon();
    void takeKeyboardFocusIfShown();

    // Installed near the end of the constructor and dropped as the destructor's very last step.
    std::unique_ptr<TovDialog::InfoKeyListener> keyListener;
    bool wasShowing = false;
    // Unsubscribed in the destructor right after the processor stops broadcasting to the editor.
    tovUiShortcuts::Subscription shortcutSubscription;

    // Draws the joined backgrounds of the three header pairs and is stacked directly behind
    // previousPresetButton.
    tovRescale::JoinedUnderlay joinedUnderlay;

    // Dialogs and call-outs. The stack owns its hosts, oldest first.
    std::atomic<int> openDialogCount { 0 };
    // Becomes null by itself when the host it points to is deleted.
    juce::Component::SafePointer<juce::Component> topDialogHost;
    std::vector<std::unique_ptr<juce::Component>> dialogStack;
    // Held by their base: while ~Component runs they no longer cast to CallOutBox,
    // yet componentBeingDeleted must still recognise them.
    juce::Component::SafePointer<juce::Component> presetCallout, stateMenuCallout;
    juce::uint32 calloutReopenNotBeforeMs = 0;
    // Made while constructing, so that other threads only copy it.
    const juce::Component::SafePointer<KIROAudioProcessorEditor> weakThis { this };
    void clearDialogStack();

    // Commands, clicks and the mirror of the slots.
    std::atomic<juce::uint32> echoHoldUntilMs { 0 };
    std::atomic<bool> dirtyChanged { false };
    void handleButtonClick (juce::Button* button);
    void selectSlot (int slot);
    void copyActiveSlotToOther();
    void toggleBypass();
    void cycleCompressorType();
    void toggleDualMono();
    void toggleShortcuts();
    void toggleDebugPanel();
    void resyncDirtyMirror();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KIROAudioProcessorEditor)
};
