/*
 * Checks the timing of the slider's value read-out in its two modes. With the overlay, the value
 * shows at full alpha while pressed, holds after release and then fades on 33 ms ticks. With a
 * linked label, the read-out runs through phases on 16 ms ticks: the caption fades out, its text
 * becomes the value, it fades in, holds, fades out and returns to the caption. The fixture clock
 * starts 3 s before the millisecond counter wraps, so every timed test here also crosses the wrap.
 */
#include "SliderTestSupport.h"

using Phase = InteractiveSlider::ReadoutPhase;

namespace
{
class SliderOverlay : public kiro::test::SliderFixture
{
};

class SliderReadout : public kiro::test::SliderFixture
{
protected:
    // Links a double-click-editable label with the caption "detail" as the read-out target, with
    // the overlay switched off.
    SliderReadout()
    {
        caption.setText ("detail", juce::dontSendNotification);
        caption.setEditable (false, true, true);
        slider.setValueOverlayEnabled (false);
        slider.setReadoutLabel (&caption);
    }

    /** Press, let the value fade in fully, and release: the hold is next. */
    void showValueByPress()
    {
        press();
        // The first call leaves idleFadeOut and the second leaves valueFadeIn, which lands in
        // hold.
        msUntilPhaseEnds();
        msUntilPhaseEnds();
        ASSERT_EQ (slider.getReadoutPhase(), Phase::hold);
        release();
    }

    // The linked label; its caption returns once a read-out ends.
    juce::Label caption;
};
} // namespace

TEST_F (SliderOverlay, ValueShowsWhilePressedHoldsAfterReleaseThenFadesOverHalfASecond)
{
    press();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    // No timer runs while the button is down, so the value cannot start fading under the mouse.
    EXPECT_FALSE (slider.isTimerRunning());

    release();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    // The release arms the hold as the timer interval.
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::defaultHoldMs);

    tick (InteractiveSlider::defaultHoldMs);
    EXPECT_TRUE (slider.isOverlayFadeStarted());
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::overlayFadeTickMs);
    // When the hold ends, only the fade starts; the alpha drops from the next tick on.
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);

    // 33 ms ticks across the counter's wrap: 15 partial steps, gone on the 16th.
    for (auto i = 1; i <= 15; ++i)
    {
        tick (33);
        SCOPED_TRACE (i);
        EXPECT_NEAR (slider.getValueAlpha(), 1.0f - static_cast<float> (33 * i) / 500.0f, 1.0e-5f);
        EXPECT_TRUE (slider.isTimerRunning());
    }

    // 15 ticks make 495 ms, which is still short of 500; the 16th makes 528 ms, so the alpha
    // reaches 0 and the timer stops.
    tick (33);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (SliderOverlay, ShowValueReadoutExtendsOnlyAValueThatIsStillShowing)
{
    // With nothing showing, the call does nothing.
    slider.showValueReadout();
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());

    press();
    release();
    tick (InteractiveSlider::defaultHoldMs);
    tick (33 * 10);
    // 330 ms into the fade, the call restores full alpha, cancels the fade and starts a one-second
    // hold.
    slider.showValueReadout();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_FALSE (slider.isOverlayFadeStarted());
    EXPECT_EQ (slider.getTimerInterval(), 1000);
}

TEST_F (SliderOverlay, HoldOverrideOnTheSliderSetsTheNextHold)
{
    slider.getProperties().set ("holdOverrideMs", 700);
    // The slider's holdOverrideMs property is read here; the value then shows with a 700 ms timer.
    slider.refreshHoldTimes();
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), 700);
}

TEST_F (SliderReadout, PhasesRunWithTheirTimesAndOpacities)
{
    press();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idleFadeOut);
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::readoutTickMs);
    EXPECT_EQ (caption.getText(), "detail");

    tick();
    // The tolerance is half of one 8-bit step, because a component stores its alpha as a byte; 16
    // ms of a 100 ms fade leaves 0.84.
    EXPECT_NEAR (caption.getAlpha(), 1.0f - 16.0f / 100.0f, 0.5f / 255.0f + 1.0e-4f);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    // A 100 ms phase ends on the first multiple of 16 at or past it, which is 112.
    EXPECT_EQ (16 + msUntilPhaseEnds(), 112);
    // The text swaps only once the caption is fully transparent.
    EXPECT_EQ (caption.getText(), "0.00");
    EXPECT_EQ (caption.getAlpha(), 0.0f);

    tick();
    EXPECT_NEAR (caption.getAlpha(), 16.0f / 50.0f, 0.5f / 255.0f + 1.0e-4f);
    EXPECT_NEAR (slider.getValueAlpha(), 16.0f / 50.0f, 1.0e-6f);
    // The 50 ms fade-in takes four ticks, or 64 ms.
    EXPECT_EQ (16 + msUntilPhaseEnds(), 64);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::hold);

    // The hold does not count while the mouse is down.
    for (auto i = 0; i < 400; ++i)
        tick();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::hold);
    EXPECT_FALSE (slider.isHoldCounting());

    release();
    // The first tick after the release starts the count; 2512 ms is 157 ticks.
    tick();
    EXPECT_TRUE (slider.isHoldCounting());
    EXPECT_EQ (msUntilPhaseEnds(), 2512);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::valueFadeOut);

    tick();
    EXPECT_NEAR (caption.getAlpha(), 0.84f, 0.5f / 255.0f + 1.0e-4f);
    EXPECT_NEAR (slider.getValueAlpha(), 0.84f, 1.0e-6f);
    EXPECT_EQ (16 + msUntilPhaseEnds(), 112);
    // After the fade-out the caption text comes back at alpha 0 and then takes another 64 ms to
    // fade in.
    EXPECT_EQ (caption.getText(), "detail");
    EXPECT_EQ (caption.getAlpha(), 0.0f);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);

    EXPECT_EQ (msUntilPhaseEnds(), 64);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idle);
    EXPECT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (SliderReadout, PressingWhileTheValueIsShownRestartsTheHoldWithoutFading)
{
    showValueByPress();
    // Together with the tick that starts the count, 2016 ms of the hold have passed.
    tick();
    tick (2000);
    ASSERT_EQ (slider.getReadoutPhase(), Phase::hold);

    // A press during the hold stops the count and keeps the value fully visible, with no fade-out
    // and no fade-in again.
    press();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::hold);
    EXPECT_FALSE (slider.isHoldCounting());
    EXPECT_EQ (caption.getText(), "0.00");
    EXPECT_EQ (caption.getAlpha(), 1.0f);

    release();
    tick();
    // The hold restarts from the count after this release, not from the earlier 2016 ms, so 2416
    // ms is still within it and 2516 ms is past it.
    tick (2400);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::hold);
    tick (100);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::valueFadeOut);
}

TEST_F (SliderReadout, ValueChangesReachTheLabelOnlyWhileTheValueShows)
{
    press();
    slider.setValue (5.0, juce::sendNotificationSync);
    // While the caption is still fading out, value changes do not reach the label.
    EXPECT_EQ (caption.getText(), "detail");

    msUntilPhaseEnds();
    tick();
    slider.setValue (-2.5, juce::sendNotificationSync);
    EXPECT_EQ (caption.getText(), "-2.50");
}

TEST_F (SliderReadout, AZeroHoldOverrideGivesTenMilliseconds)
{
    caption.getProperties().set ("holdOverrideMs", 0);
    // The override on the label is read here too, and this call also starts a read-out without any
    // press; an override of 0 becomes a 10 ms hold.
    slider.refreshHoldTimes();
    EXPECT_EQ (slider.getHoldMs(), 10);
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idleFadeOut);

    msUntilPhaseEnds();
    msUntilPhaseEnds();
    ASSERT_EQ (slider.getReadoutPhase(), Phase::hold);
    tick();
    ASSERT_TRUE (slider.isHoldCounting());
    // One 16 ms tick of counting passes the 10 ms hold.
    tick();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::valueFadeOut);
}

TEST_F (SliderReadout, ShowValueReadoutHoldsTheValueForOneSecond)
{
    // In label mode this skips both fades and goes straight to a counting hold.
    slider.showValueReadout();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::hold);
    EXPECT_TRUE (slider.isHoldCounting());
    EXPECT_EQ (caption.getText(), "0.00");
    EXPECT_EQ (slider.getValueAlpha(), 1.0f);
    // 1000 ms rounds up to 63 ticks, or 1008 ms.
    EXPECT_EQ (msUntilPhaseEnds(), 1008);
    EXPECT_EQ (slider.getHoldMs(), 1000);

    caption.getProperties().set ("holdOverrideMs", 2500);
    slider.refreshHoldTimes();
    EXPECT_EQ (slider.getHoldMs(), 2500);
}

TEST_F (SliderReadout, EditingTheLabelCancelsTheReadout)
{
    press();
    msUntilPhaseEnds();
    tick();
    ASSERT_EQ (slider.getReadoutPhase(), Phase::valueFadeIn);

    // Opening the label's editor cancels the read-out on the next tick: the label shows its own
    // text at full alpha and the timer stops.
    caption.showEditor();
    tick();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idle);
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());

    // A press meanwhile leaves the label alone.
    release();
    // With the editor open, a press starts no read-out.
    press();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idle);
    release();
    caption.hideEditor (true);
}

TEST_F (SliderReadout, CancelValueReadoutStopsAtOnce)
{
    showValueByPress();
    // Drops to idle at once, without a fade-out phase.
    slider.cancelValueReadout();
    EXPECT_EQ (slider.getReadoutPhase(), Phase::idle);
    EXPECT_FALSE (slider.isHoldCounting());
    EXPECT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (SliderReadout, ALabelDeletedWhileLinkedIsNeverTouched)
{
    auto doomed = std::make_unique<juce::Label> ("", "drive");
    slider.setReadoutLabel (doomed.get());
    press();
    // The label is deleted while the read-out is running; every later call must leave it alone,
    // and the link reads as null.
    doomed.reset();

    tick();
    release();
    slider.showValueReadout();
    slider.refreshHoldTimes();
    EXPECT_EQ (slider.getReadoutLabel(), nullptr);
}
