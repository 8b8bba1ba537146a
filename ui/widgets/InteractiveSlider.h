#pragma once

#include "ui/widgets/DeferredInlineEditors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

/** The editor's knob and fader. While the user touches it, it shows its value:
    drawn over the knob (the value overlay, fading out 500 ms after the hold),
    or in a linked read-out label that cross-fades between its idle caption and
    the value. A double-click opens an inline text field over the knob (or the
    read-out label's own editor); Shift gives a finer drag. Drawing is the
    look-and-feel's; every time read goes through the UI clock. */
class InteractiveSlider : public juce::Slider, public juce::Timer
{
public:
    class InlineEditLabel;

    enum class ReadoutPhase
    {
        idle = 0,
        idleFadeOut,
        valueFadeIn,
        hold,
        valueFadeOut,
        idleFadeIn
    };

    static constexpr int dragExtentPx = 500;
    static constexpr int fineDragExtentPx = 4000;
    static constexpr int readoutTickMs = 16;
    static constexpr int overlayFadeTickMs = 33;
    static constexpr int overlayFadeMs = 500;
    static constexpr int defaultHoldMs = 2500;

    InteractiveSlider();
    ~InteractiveSlider() override;

    //==============================================================================
    // Set by the owner.
    void setValueTextFunction (std::function<juce::String (double)> function);
    void setValueOverlayEnabled (bool enabled);
    bool isValueOverlayEnabled() const noexcept         { return valueOverlayEnabled; }
    void setValueFontHeight (float heightPx);
    float getValueFontHeight() const noexcept           { return valueFontHeightPx; }
    void setValueFontBold (bool bold);
    bool isValueFontBold() const noexcept               { return valueFontBold; }

    /** While set, presses, drags and double-clicks are ignored. */
    void setInteractionBlocked (bool blocked) noexcept  { interactionBlocked = blocked; }
    bool isInteractionBlocked() const noexcept          { return interactionBlocked; }

    /** The next mouse-up clears both switches and disables the slider. */
    void setDisableOnRelease (bool disable) noexcept    { disableOnRelease = disable; }
    bool isDisableOnRelease() const noexcept            { return disableOnRelease; }

    /** Links (or with nullptr unlinks) the read-out label. The label's text
        becomes the idle caption unless one is already known. */
    void setReadoutLabel (juce::Label* label);
    juce::Label* getReadoutLabel() const noexcept       { return readoutLabel.getComponent(); }

    /** Applies holdOverrideMs (of the read-out label when linked, else of the
        slider) and shows the value again with that hold. */
    void refreshHoldTimes();

    /** Stops the read-out at once: caption fully shown, value hidden. */
    void cancelValueReadout();

    /** Keeps a value that is still showing on screen for another 1000 ms. */
    void showValueReadout();

    /** Drops an open inline field without applying what was typed. */
    void closeInlineEditor();

    /** Jost for the large blue knobs, else Montserrat; bold when set. */
    juce::Font getValueFont() const;

    //==============================================================================
    // State, for the owner's refreshes and for tests.
    ReadoutPhase getReadoutPhase() const noexcept       { return phase; }
    float getValueAlpha() const noexcept                { return valueAlpha; }
    bool isHoldCounting() const noexcept                { return holdCounting; }
    int getHoldMs() const noexcept                      { return holdMs; }
    bool isOverlayFadeStarted() const noexcept          { return overlayFadeStarted; }
    bool isInlineEditing() const noexcept               { return inlineEditing; }
    InlineEditLabel* getInlineEditor() const noexcept   { return inlineEditor.get(); }
    int getNumClosedEditorsPending() const noexcept     { return closedEditors.getNumPending(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    /** Public so that tests can step the animations on a manual clock. */
    void timerCallback() override;

private:
    bool hasReadoutLabel() const noexcept               { return readoutLabel != nullptr; }
    bool isReadoutLabelEditing() const;
    juce::Label* labelToWrite() const;
    juce::String currentValueText();

    void startReadout();
    void showValueNow();
    void restoreIdleReadout();
    void advanceReadout();
    void advanceOverlayFade();

    void openInlineEditor();
    void commitInlineEditor (juce::Component::SafePointer<InlineEditLabel> weakLabel);
    bool wouldChangeValue (double newValue);

    void applyDragExtent (const juce::ModifierKeys& mods);
    bool dragFollowsExtent (const juce::ModifierKeys& mods) const;
    juce::MouseEvent withDragOffset (const juce::MouseEvent& e) const;

    std::function<juce::String (double)> valueTextFunction;
    bool valueOverlayEnabled = true;
    bool overlayFadeStarted = false;
    juce::uint32 overlayFadeStartMs = 0;
    float valueAlpha = 0.0f;
    bool mouseIsDown = false;
    bool interactionBlocked = false;
    bool disableOnRelease = false;
    bool inlineEditing = false;
    float valueFontHeightPx = 18.0f;
    bool valueFontBold = false;
    std::unique_ptr<InlineEditLabel> inlineEditor;
    TovUI::DeferredInlineEditors closedEditors;
    juce::Component::SafePointer<juce::Label> readoutLabel;
    juce::String idleText;
    ReadoutPhase phase = ReadoutPhase::idle;
    juce::uint32 phaseStartMs = 0;
    bool holdCounting = false;
    int idleFadeOutMs = 100;
    int valueFadeInMs = 50;
    int holdMs = defaultHoldMs;
    int valueFadeOutMs = 100;
    int idleFadeInMs = 50;
    int holdAfterEditMs = -1;

    // The framework measures an absolute drag from the press; when Shift
    // changes the extent mid-drag, the drag is re-anchored at the current
    // value so the knob does not jump.
    juce::Point<float> dragStartPosition;
    juce::Point<float> lastDragPosition;
    juce::Point<float> dragOffset;
    double dragStartProportion = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
