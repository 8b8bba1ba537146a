#pragma once

#include "support/MessageLoop.h"
#include "ui/support/UiClock.h"
#include "ui/widgets/InlineEditLabel.h"
#include "ui/widgets/InteractiveSlider.h"

#include <gtest/gtest.h>

namespace kiro::test
{
/** A slider of -10..10 at 0 on a manual clock that starts 3 s before the
    millisecond counter wraps, so that every timed test also crosses the wrap. */
class SliderFixture : public ::testing::Test
{
protected:
    SliderFixture()
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setRange (-10.0, 10.0, 0.0);
        slider.setValue (0.0, juce::dontSendNotification);
        slider.setSize (80, 80);
    }

    static juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, bool shift, int clicks = 1)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                              | (shift ? juce::ModifierKeys::shiftModifier : 0));
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, position, now, clicks, false };
    }

    void press (juce::Point<float> at = { 40.0f, 40.0f }, bool shift = false) { slider.mouseDown (mouseEvent (slider, at, shift)); }
    void drag (juce::Point<float> to, bool shift = false)                    { slider.mouseDrag (mouseEvent (slider, to, shift)); }
    void release (juce::Point<float> at = { 40.0f, 40.0f })                  { slider.mouseUp (mouseEvent (slider, at, false)); }
    void doubleClick()                                                       { slider.mouseDoubleClick (mouseEvent (slider, { 40.0f, 40.0f }, false, 2)); }

    void tick (juce::uint32 ms = InteractiveSlider::readoutTickMs)
    {
        clock.advance (ms);
        slider.timerCallback();
    }

    /** Ticks until the read-out leaves the phase it is in; the time that took. */
    int msUntilPhaseEnds (int tickMs = InteractiveSlider::readoutTickMs)
    {
        const auto start = slider.getReadoutPhase();
        auto elapsed = 0;

        while (slider.getReadoutPhase() == start && elapsed < 60000)
        {
            tick (static_cast<juce::uint32> (tickMs));
            elapsed += tickMs;
        }

        return elapsed;
    }

    /** Types into the open inline field and presses Return or Escape there;
        the text editor hands its keys to the label through the message loop. */
    void typeIntoInlineField (const juce::String& text, bool pressReturn)
    {
        auto* field = slider.getInlineEditor();
        ASSERT_NE (field, nullptr);
        auto* editor = field->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Without a change message: off screen the field never has the keyboard focus,
        // and a change message would find it unfocused and discard the edit.
        editor->setText (text, false);
        editor->keyPressed (juce::KeyPress (pressReturn ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        const juce::Component::SafePointer<juce::Label> watched (field);
        dispatchUntil ([watched] { return watched == nullptr || ! watched->isBeingEdited(); });
    }

    template <typename Condition>
    static void dispatchUntil (Condition done)
    {
        for (auto i = 0; i < 200 && ! done(); ++i)
            pumpMessages (5);
    }

    TovUI::ManualUiClock clock { 0xFFFFFFFFu - 3000u };
    TovUI::ScopedUiClock clockScope { clock };
    InteractiveSlider slider;
};
} // namespace kiro::test
