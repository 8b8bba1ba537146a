/*
 * Times how the slider's value readout appears and fades, all on the component's one timer. With a
 * readout label, startReadout and showValueReadout set a phase, and each tick of advanceReadout
 * moves the label on: idle text fades out, the value fades in, holds, fades out, and the idle text
 * fades back in. Without a label the slider paints the value itself with valueAlpha: showValueNow
 * shows it, a one-shot timer stands for the hold, and advanceOverlayFade then fades it and
 * restores the idle readout. Both paths share the timer, valueAlpha and the phase fields, so each
 * entry point stops or restarts the timer itself.
 */
#include "ui/widgets/InteractiveSlider.h"

#include "ui/support/UiClock.h"

namespace
{
// Fraction of a phase that has passed, clamped to 0..1; a zero or negative duration counts as
// finished. With durationMs 300, 150 ms elapsed gives 0.5 and 450 ms gives 1.
float phaseProgress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;

    const auto elapsed = static_cast<double> (TovUI::elapsedMs (nowMs, startMs));
    return static_cast<float> (juce::jlimit (0.0, 1.0, elapsed / durationMs));
}

// Reads the component's holdOverrideMs property, falling back to defaultHoldMs when it is not set.
int holdOverrideOf (const juce::Component& component)
{
    return static_cast<int> (component.getProperties().getWithDefault ("holdOverrideMs", InteractiveSlider::defaultHoldMs));
}
} // namespace

void InteractiveSlider::startReadout()
{
    auto* label = labelToWrite();

    if (label == nullptr)
        return;

    if (phase == ReadoutPhase::hold && label->getAlpha() >= 0.99f && valueAlpha >= 0.99f)
    {
        // The value is fully shown: keep it and count the hold again from the release.
        holdCounting = false;
        phaseStartMs = TovUI::nowMs();

        // A running timer keeps its rhythm; it is started only if it has stopped.
        if (! isTimerRunning())
            startTimer (readoutTickMs);

        return;
    }

    // Otherwise the sequence starts over from the idle text at full opacity and an invisible
    // value, so idleFadeOut fades the caption away first; an empty idleText leaves the label's
    // text as it is.
    if (idleText.isNotEmpty())
        label->setText (idleText, juce::dontSendNotification);

    label->setAlpha (1.0f);
    valueAlpha = 0.0f;
    holdCounting = false;
    phase = ReadoutPhase::idleFadeOut;
    phaseStartMs = TovUI::nowMs();
    startTimer (readoutTickMs);
}

// Shows the value at full strength at once, with no fade. Clearing overlayFadeStarted makes the
// next overlay tick count as the end of the hold, so a caller that wants a hold starts the timer
// after this call.
void InteractiveSlider::showValueNow()
{
    stopTimer();
    overlayFadeStarted = false;
    valueAlpha = 1.0f;

    if (auto* label = labelToWrite())
    {
        label->setText (currentValueText(), juce::dontSendNotification);
        label->setAlpha (1.0f);
        label->setVisible (true);
    }

    repaint();
}

// Puts the idle text back at full opacity and hides the painted value; the phase and the timer are
// left as they are.
void InteractiveSlider::restoreIdleReadout()
{
    valueAlpha = 0.0f;

    if (auto* label = labelToWrite())
    {
        if (idleText.isNotEmpty())
            label->setText (idleText, juce::dontSendNotification);

        label->setAlpha (1.0f);
        label->setVisible (true);
    }

    repaint();
}

// Drops any readout back to idle; it reads readoutLabel directly, with a null check, not
// labelToWrite.
void InteractiveSlider::cancelValueReadout()
{
    stopTimer();
    phase = ReadoutPhase::idle;
    holdCounting = false;
    valueAlpha = 0.0f;

    if (auto* label = readoutLabel.getComponent())
        label->setAlpha (1.0f);

    repaint();
}

void InteractiveSlider::refreshHoldTimes()
{
    if (const auto* label = readoutLabel.getComponent())
    {
        const auto overrideMs = holdOverrideOf (*label);
        // Overrides of 10 ms or less are raised to 10: 0 gives 10, 500 stays 500.
        holdMs = overrideMs <= 10 ? 10 : overrideMs;
        startReadout();
        return;
    }

    // Without a readout label the slider's own property sets the hold after an edit; the value
    // shows at once and the timer runs as the one-shot hold before the overlay fade.
    holdAfterEditMs = holdOverrideOf (*this);
    showValueNow();
    stopTimer();
    startTimer (holdAfterEditMs);
}

void InteractiveSlider::showValueReadout()
{
    if (hasReadoutLabel())
    {
        auto* label = labelToWrite();

        if (label == nullptr)
            return;

        // Idle with both the value and the label fully transparent: nothing is showing, so nothing
        // is refreshed.
        if (phase == ReadoutPhase::idle && valueAlpha <= 0.001f && label->getAlpha() <= 0.001f)
            return;

        // Jumps straight to a counting 1000 ms hold from now with the current value, skipping the
        // fades, so each further call pushes the fade-out back.
        holdCounting = true;
        holdMs = 1000;
        phase = ReadoutPhase::hold;
        phaseStartMs = TovUI::nowMs();
        valueAlpha = 1.0f;
        label->setText (currentValueText(), juce::dontSendNotification);
        label->setAlpha (1.0f);
        label->setVisible (true);
        startTimer (readoutTickMs);
    }
    else
    {
        // Overlay path: only a value that is visible or still timed is extended; restarting the
        // timer as a 1000 ms one-shot and clearing overlayFadeStarted puts it back into the hold.
        if (valueAlpha <= 0.001f && ! isTimerRunning())
            return;

        overlayFadeStarted = false;
        valueAlpha = 1.0f;
        startTimer (1000);
    }

    repaint();
}

//==============================================================================
void InteractiveSlider::timerCallback()
{
    // One timer serves both readout styles; which one advances is chosen again on every tick.
    if (hasReadoutLabel())
        advanceReadout();
    else
        advanceOverlayFade();
}

// One tick of the label's phase machine. Each phase measures its progress from phaseStartMs; when
// it completes, enter records this tick's now as the next phase's start.
void InteractiveSlider::advanceReadout()
{
    auto* labelToFade = labelToWrite();

    if (labelToFade == nullptr)
    {
        // The label is gone, so the readout stops and resets instead of fading nothing.
        cancelValueReadout();
        return;
    }

    auto& label = *labelToFade;
    const auto now = TovUI::nowMs();

    const auto enter = [this, now] (ReadoutPhase next)
    {
        phase = next;
        phaseStartMs = now;
    };

    switch (phase)
    {
        case ReadoutPhase::idleFadeOut:
        {
            const auto t = phaseProgress (now, phaseStartMs, idleFadeOutMs);
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The value text goes in while the label is fully transparent, so the swap does
                // not show.
                label.setText (currentValueText(), juce::dontSendNotification);
                label.setAlpha (0.0f);
                enter (ReadoutPhase::valueFadeIn);
            }
            break;
        }

        case ReadoutPhase::valueFadeIn:
        {
            const auto t = phaseProgress (now, phaseStartMs, valueFadeInMs);
            valueAlpha = t;
            label.setAlpha (t);

            if (t >= 1.0f)
                enter (ReadoutPhase::hold);
            break;
        }

        case ReadoutPhase::hold:
            valueAlpha = 1.0f;
            label.setAlpha (1.0f);

            // The hold counts only once the mouse is up: holdCounting is false after a fade-in or
            // a restart from startReadout, and the first tick with the mouse released starts the
            // count. With holdMs 1000, the fade-out begins on the first tick at least 1000 ms
            // later.
            if (holdCounting)
            {
                if (TovUI::elapsedMs (now, phaseStartMs) >= static_cast<juce::uint32> (holdMs))
                    enter (ReadoutPhase::valueFadeOut);
            }
            else if (! mouseIsDown)
            {
                holdCounting = true;
                phaseStartMs = now;
            }
            break;

        case ReadoutPhase::valueFadeOut:
        {
            const auto t = phaseProgress (now, phaseStartMs, valueFadeOutMs);
            valueAlpha = 1.0f - t;
            label.setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // At full transparency the idle text replaces the value before fading back in.
                if (idleText.isNotEmpty())
                    label.setText (idleText, juce::dontSendNotification);

                label.setAlpha (0.0f);
                valueAlpha = 0.0f;
                enter (ReadoutPhase::idleFadeIn);
            }
            break;
        }

        case ReadoutPhase::idleFadeIn:
        {
            const auto t = phaseProgress (now, phaseStartMs, idleFadeInMs);
            label.setAlpha (t);

            if (t >= 1.0f)
            {
                // Reaching idle ends the sequence and the timer.
                enter (ReadoutPhase::idle);
                stopTimer();
            }
            break;
        }

        case ReadoutPhase::idle:
            stopTimer();
            break;
    }

    repaint();
}

// Fades valueAlpha linearly from 1 to 0 over overlayFadeMs once the hold is over; with
// overlayFadeMs 300, 150 ms in gives 0.5.
void InteractiveSlider::advanceOverlayFade()
{
    if (! overlayFadeStarted)
    {
        // The hold's one-shot has fired: fade from here on the monotonic counter.
        overlayFadeStarted = true;
        overlayFadeStartMs = TovUI::nowMs();
        startTimer (overlayFadeTickMs);
        return;
    }

    const auto elapsed = TovUI::elapsedMs (TovUI::nowMs(), overlayFadeStartMs);
    valueAlpha = static_cast<float> (juce::jlimit (0.0, 1.0, 1.0 - static_cast<double> (elapsed) / overlayFadeMs));
    repaint();

    // Elapsed above overlayFadeMs - 1 means at least overlayFadeMs whole milliseconds have passed;
    // the fade then ends and the idle readout returns.
    if (elapsed > static_cast<juce::uint32> (overlayFadeMs - 1))
    {
        stopTimer();
        overlayFadeStarted = false;
        restoreIdleReadout();
    }
}
