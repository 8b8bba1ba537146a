#pragma once

#include "ui/widgets/UserClickOrigin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The rounded text bar of the header, the menus, the dialogs and the preset
    display. Its colours follow the owner's switches and these component
    properties: `role` (String: "clip"/"clean" with `modeIndex`, "manual",
    "website", "shortcut", anything else), `modeIndex` (int, -1),
    `isPresetDisplay` (bool: draw `presetName`, or the trimmed button text,
    fitted with an ellipsis), `presetName` (String) and `tovStateMenuButton`
    (bool: the state menu's disabled colours).

    A right-button press runs onRightClick and never presses or clicks the
    button. The button ignores keys. Click notifications from code (a
    parameter attachment) can be told from the user's with isUserClick(). */
class BarButton : public juce::Button,
                  public UserClickOrigin,
                  private juce::Timer
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& initialFont);
    ~BarButton() override;

    /** Called on a right-button press, instead of pressing the button. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    /** A corner is rounded when its radius is above 0; every rounded corner
        takes the largest of the four radii. */
    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft);
    /** Top-left, top-right, bottom-right, bottom-left. */
    std::array<float, 4> getCornerRadii() const noexcept { return cornerRadii; }

    /** Paints like a toggled-on button; repaints only on a change. */
    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    /** The bar draws no outline of its own; this only repaints. */
    void clearOutline();

    void setWhiteText (bool on)                             { whiteText = on; repaint(); }
    /** Colours from the `role` property, as in getBarButtonRoleColours. */
    void setRoleColours (bool on)                           { roleColours = on; repaint(); }
    /** With role colours: hovering blends towards pink, not the role's hover colour. */
    void setPinkHover (bool on)                             { pinkHover = on; repaint(); }
    /** Without role colours: the fill fades from bar grey to idle grey with the hover. */
    void setAnimatedFill (bool on)                          { animatedFill = on; repaint(); }
    /** A white outline that fades in with the hover (plain bars only). */
    void setHoverOutline (bool on)                          { hoverOutline = on; repaint(); }
    void setTextJustification (juce::Justification j)       { justification = j; repaint(); }
    /** Left and right inset of the text, in pixels. */
    void setTextInset (int insetPixels)                     { textInset = insetPixels; repaint(); }

    bool hasWhiteText() const noexcept                      { return whiteText; }
    bool hasRoleColours() const noexcept                    { return roleColours; }
    bool hasPinkHover() const noexcept                      { return pinkHover; }
    bool hasAnimatedFill() const noexcept                   { return animatedFill; }
    bool hasHoverOutline() const noexcept                   { return hoverOutline; }
    juce::Justification getTextJustification() const noexcept { return justification; }
    int getTextInset() const noexcept                       { return textInset; }

    /** Fades the hover amount linearly from where it is to target (0..1) over 250 ms. */
    void animateHoverTo (float target);
    float getHoverValue() const noexcept { return hoverValue; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

    /** Keeps the hovered look while the mouse is away (while a menu of the
        button is open). Releasing it fades to the mouse's actual state. */
    void setHoverLock (bool shouldLock);
    bool isHoverLocked() const noexcept { return hoverLock; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** One 16 ms animation step; public so that tests can drive it. */
    void timerCallback() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void handleCommandMessage (int commandId) override;

private:
    juce::Path makeBarShape (juce::Rectangle<float> area, float radiusReduction) const;
    void fillBar (juce::Graphics&) const;
    void paintDisabled (juce::Graphics&);
    void paintText (juce::Graphics&, juce::Colour textColour);

    juce::Font font;
    bool highlighted = false;
    bool whiteText = false;
    std::array<float, 4> cornerRadii { 12.0f, 12.0f, 12.0f, 12.0f };
    bool roleColours = false;
    bool pinkHover = false;
    bool animatedFill = false;
    bool hoverOutline = true;
    bool hoverLock = false;
    bool rightClickPending = false;
    float hoverValue = 0.0f;
    float hoverStart = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartTimeMs = 0;
    juce::Justification justification = juce::Justification::centred;
    int textInset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
