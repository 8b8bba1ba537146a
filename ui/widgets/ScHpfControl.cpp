/*
 * Draws and edits the side-chain high-pass frequency as a rounded pill whose fill colour and text
 * cross-fade over 250 ms with smoothstep. All reads and writes go through the callbacks from
 * setCallbacks; user input passes through setFrequency, which normalises the value and calls
 * refreshState. refreshState compares the wanted colour and text with the current ones and starts
 * a fade when they differ, while advanceAnimations moves both fades on. The timer and paint both
 * run refreshState, so values changed elsewhere are picked up. A drag is begun at mouse-down and
 * ended by endDragGesture at release, destruction or new callbacks.
 */
#include "ui/widgets/ScHpfControl.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/support/UiClock.h"

#include <cmath>
#include <utility>

namespace
{
constexpr int frameIntervalMs = 16;
constexpr double fadeMs = 250.0;
constexpr float lowestOnHz = 10.0f;
constexpr float highestHz = 250.0f;

// Eased 0..1 progress since startMs over fadeMs; 125 ms after the start it gives 0.5.
float smoothstepSince (double startMs)
{
    const auto s = static_cast<float> (juce::jlimit (0.0, 1.0, (TovUI::nowHighResolutionMs() - startMs) / fadeMs));
    return s * s * (3.0f - 2.0f * s);
}
} // namespace

ScHpfControl::ScHpfControl()
    : currentColour (UiPalette::controlDark), startColour (UiPalette::controlDark), targetColourValue (UiPalette::controlDark)
{
}

ScHpfControl::~ScHpfControl()
{
    stopTimer();
    // Going mid-drag, as when the host closes the window under the mouse: the
    // mouse-up never comes, and the host would stay in its gesture.
    endDragGesture();
}

void ScHpfControl::endDragGesture()
{
    // The exchange clears dragging, so only the first call after a press sends the end; later
    // calls find nothing to end. A local copy of the callback is what gets called.
    if (! std::exchange (dragging, false))
        return;

    if (const auto end = endGestureCallback; end != nullptr)
        end();
}

void ScHpfControl::setCallbacks (std::function<float()> getFrequencyHz,
                                 std::function<void (float)> setFrequencyHz,
                                 std::function<void()> beginGesture,
                                 std::function<void()> endGesture)
{
    // A drag in progress ends with the callbacks that began it.
    endDragGesture();

    getFrequencyCallback = std::move (getFrequencyHz);
    setFrequencyCallback = std::move (setFrequencyHz);
    beginGestureCallback = std::move (beginGesture);
    endGestureCallback = std::move (endGesture);

    setWantsKeyboardFocus (false);

    // The new getter may report another frequency, so colour and text take the current state at
    // once, with no fade.
    currentColour = startColour = targetColourValue = targetColour();
    colourBlending = false;
    currentText = previousText = formatText (getFrequency());
    textFading = false;
    textProgress = 1.0f;

    // From here the control polls the frequency every 16 ms.
    startTimer (frameIntervalMs);
}

float ScHpfControl::normaliseFrequency (float hz) noexcept
{
    // Values under 10, negative ones and NaN give 0; others are rounded then clamped: 9.6 gives 0,
    // 80.4 gives 80, 300 gives 250.
    if (! (hz >= lowestOnHz)) // NaN too
        return 0.0f;

    return juce::jlimit (lowestOnHz, highestHz, std::round (hz));
}

juce::String ScHpfControl::formatText (float hz)
{
    if (! (hz >= lowestOnHz))
        return "SC HPF: OFF";

    // Rounded to whole Hz: 80 gives "SC HPF: 80hz".
    return "SC HPF: " + juce::String (juce::roundToInt (hz)) + "hz";
}

float ScHpfControl::getFrequency() const
{
    return getFrequencyCallback != nullptr ? getFrequencyCallback() : 0.0f;
}

void ScHpfControl::setFrequency (float hz)
{
    const auto value = normaliseFrequency (hz);

    if (setFrequencyCallback != nullptr)
        setFrequencyCallback (value);

    refreshState();
    repaint();
}

juce::Colour ScHpfControl::targetColour() const
{
    const bool on = getFrequency() >= lowestOnHz;

    // Hover or a drag takes the lighter variant of the on or off colour.
    if (hovered || dragging)
        return on ? juce::Colour (0xFF74C5BB) : UiPalette::idleGrey;

    return on ? UiPalette::teal : UiPalette::fieldDark;
}

void ScHpfControl::refreshState()
{
    // Advancing first makes a new colour blend start from the colour shown now, even mid-fade.
    advanceAnimations();

    const auto newTarget = targetColour();

    if (newTarget != targetColourValue)
    {
        startColour = currentColour;
        targetColourValue = newTarget;
        colourBlendStartMs = TovUI::nowHighResolutionMs();
        colourBlending = true;
        repaint();
    }

    const auto text = formatText (getFrequency());

    if (text != currentText)
    {
        // The old text is kept to fade out while the new one fades in.
        previousText = currentText;
        currentText = text;
        textProgress = 0.0f;
        textFadeStartMs = TovUI::nowHighResolutionMs();
        textFading = true;
        repaint();
    }
}

void ScHpfControl::advanceAnimations()
{
    if (colourBlending)
    {
        const auto e = smoothstepSince (colourBlendStartMs);
        currentColour = startColour.interpolatedWith (targetColourValue, e);

        if (e >= 1.0f)
        {
            colourBlending = false;
            currentColour = targetColourValue;
        }
    }
    else
    {
        currentColour = targetColourValue;
    }

    if (textFading)
    {
        textProgress = smoothstepSince (textFadeStartMs);

        if (textProgress >= 1.0f)
        {
            textFading = false;
            // Clearing the old text stops paint from drawing it.
            previousText.clear();
        }
    }
    else
    {
        textProgress = 1.0f;
    }
}

void ScHpfControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    refreshState();
}

void ScHpfControl::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    refreshState();
}

void ScHpfControl::mouseDown (const juce::MouseEvent&)
{
    endDragGesture(); // a press whose release was lost
    dragging = true;
    dragStartFrequency = getFrequency();
    // Fixed for the whole drag: re-reading it on every move would flip a drag
    // that started with the filter off between off and 10 Hz on each move.
    dragBaseFrequency = dragStartFrequency >= lowestOnHz ? dragStartFrequency : lowestOnHz;

    if (beginGestureCallback != nullptr)
        beginGestureCallback();

    refreshState();
}

void ScHpfControl::mouseDrag (const juce::MouseEvent& e)
{
    // Right and up both raise the frequency, since screen y grows downwards. From 80 Hz, 50 px
    // right and 20 px up give 70 px, 28 Hz, so 108 Hz; from off the base is 10, so 20 px left
    // gives 2, which stays off.
    const float hzPerPixel = e.mods.isShiftDown() ? 0.2f : 0.4f;
    const auto offset = e.getOffsetFromDragStart();
    setFrequency (static_cast<float> (offset.x - offset.y) * hzPerPixel + dragBaseFrequency);
}

void ScHpfControl::mouseUp (const juce::MouseEvent&)
{
    endDragGesture();
    refreshState();
    repaint();
}

void ScHpfControl::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click is a gesture of its own, begun and ended around the write.
    if (beginGestureCallback != nullptr)
        beginGestureCallback();

    setFrequency (0.0f);

    if (endGestureCallback != nullptr)
        endGestureCallback();
}

void ScHpfControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Horizontal scrolling and tilting carry no vertical delta: not a notch.
    if (wheel.deltaY == 0.0f)
        return;

    if (beginGestureCallback != nullptr)
        beginGestureCallback();

    // From off the step starts at 10: one notch up gives 11, one down gives 9, which normalises to
    // off.
    const auto base = juce::jmax (getFrequency(), lowestOnHz);
    setFrequency (wheel.deltaY > 0.0f ? base + 1.0f : base - 1.0f);

    if (endGestureCallback != nullptr)
        endGestureCallback();
}

void ScHpfControl::timerCallback()
{
    refreshState();
    advanceAnimations();

    // Repaints while a fade runs and, outside a drag, on every tick; during a drag each move
    // already repaints through setFrequency.
    if (colourBlending || textFading || ! dragging)
        repaint();
}

void ScHpfControl::paint (juce::Graphics& g)
{
    // Paint runs refreshState too, so a value changed elsewhere shows on the next paint.
    refreshState();
    advanceAnimations();

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    g.setColour (currentColour);
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), 12.0f);

    g.setFont (getMontserratFont (15.0f));
    const juce::Rectangle<int> textArea (3, 0, juce::jmax (0, getWidth() - 6), getHeight());

    // During a text fade the old text fades out as the new one fades in over the same area.
    if (textFading && previousText.isNotEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (1.0f - textProgress));
        g.drawFittedText (previousText, textArea, juce::Justification::centred, 1);
    }

    g.setColour (juce::Colours::white.withAlpha (textFading ? textProgress : 1.0f));
    g.drawFittedText (currentText, textArea, juce::Justification::centred, 1);
}
