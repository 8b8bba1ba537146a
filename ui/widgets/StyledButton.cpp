/*
 * Paints a rounded button whose background and text colours fade to new targets over 250 ms with
 * smoothstep. paintButton works out the targets from the toggle state, the invertToggleVisual
 * property and the paint flags and starts a fade when they change; the 16 ms timer then advances
 * it and repaints until it ends. The mouse handlers repaint so that hover and press changes reach
 * paintButton, and the press, release and command handlers run the base code through
 * runAsUserAction.
 */
#include "ui/widgets/StyledButton.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/support/UiClock.h"

namespace
{
constexpr int frameIntervalMs = 16;
constexpr double fadeMs = 250.0;

// Each channel moves towards white by a factor of 1 / 1.35, truncated.
juce::Colour brightenedForHover (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v)
    {
        // For example 0 gives 66 (255 - 188.9, truncated) and 255 stays 255.
        return static_cast<juce::uint8> (255.0 - (255.0 - static_cast<double> (v)) / 1.35);
    };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

StyledButton::StyledButton (const juce::String& buttonText)
    : juce::Button (buttonText),
      currentBackground (UiPalette::buttonLight), startBackground (UiPalette::buttonLight), targetBackground (UiPalette::buttonLight),
      currentText (UiPalette::buttonDark), startText (UiPalette::buttonDark), targetText (UiPalette::buttonDark)
{
    setButtonText (buttonText);
}

StyledButton::~StyledButton()
{
    stopTimer();
}

StyledButton::Colours StyledButton::computeTargetColours (bool highlighted, bool down) const
{
    const bool invert = getProperties()["invertToggleVisual"];
    // With the property false, an off button shows the light look and an on button the dark one;
    // true swaps them.
    const bool lightLook = getToggleState() == invert;

    Colours colours;

    if (lightLook)
    {
        colours.background = highlighted ? UiPalette::skyBlue : UiPalette::buttonLight;
        colours.text = UiPalette::buttonDark;
    }
    else
    {
        colours.background = highlighted ? brightenedForHover (UiPalette::buttonDark) : UiPalette::buttonDark;
        colours.text = juce::Colours::white;
    }

    // A press overrides either look's background with teal; the text colour stays.
    if (down)
        colours.background = UiPalette::teal;

    return colours;
}

void StyledButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    repaint();
}

void StyledButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    repaint();
}

void StyledButton::mouseDown (const juce::MouseEvent& e)
{
    const juce::WeakReference<juce::Component> alive (this);
    // The base handler runs inside runAsUserAction so clicks it triggers count as the user's; it
    // may delete the button, so the repaint waits on the alive check.
    runAsUserAction (*this, [this, &e] { juce::Button::mouseDown (e); });

    if (alive.get() != nullptr)
        repaint();
}

void StyledButton::mouseUp (const juce::MouseEvent& e)
{
    const juce::WeakReference<juce::Component> alive (this);
    runAsUserAction (*this, [this, &e] { juce::Button::mouseUp (e); });

    if (alive.get() != nullptr)
        repaint();
}

void StyledButton::handleCommandMessage (int commandId)
{
    // triggerClick() arrives here: the Return key or an accessibility client.
    runAsUserAction (*this, [this, commandId] { juce::Button::handleCommandMessage (commandId); });
}

void StyledButton::timerCallback()
{
    advanceColours();
    repaint();
}

void StyledButton::advanceColours()
{
    // Progress comes from the clock since animationStartMs, not from counting ticks, so late ticks
    // do not stretch the fade.
    const auto elapsed = TovUI::nowHighResolutionMs() - animationStartMs;
    const auto t = static_cast<float> (juce::jlimit (0.0, 1.0, elapsed / fadeMs));
    const auto eased = t * t * (3.0f - 2.0f * t);

    currentBackground = startBackground.interpolatedWith (targetBackground, eased);
    currentText = startText.interpolatedWith (targetText, eased);

    if (t >= 1.0f)
    {
        currentBackground = targetBackground;
        currentText = targetText;
        stopTimer();
    }
}

void StyledButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto target = computeTargetColours (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The first paint takes the target colours at once, with no fade.
    if (! initialised)
    {
        currentBackground = startBackground = targetBackground = target.background;
        currentText = startText = targetText = target.text;
        initialised = true;
    }
    else if (target.background != targetBackground || target.text != targetText)
    {
        // Advancing first yields the colours shown right now, so a target change mid-fade starts
        // from there instead of jumping.
        advanceColours();
        startBackground = currentBackground;
        startText = currentText;
        targetBackground = target.background;
        targetText = target.text;
        animationStartMs = TovUI::nowHighResolutionMs();
        startTimer (frameIntervalMs);
    }

    g.setColour (currentBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);

    g.setColour (currentText);
    g.setFont (getMontserratFont (18.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
