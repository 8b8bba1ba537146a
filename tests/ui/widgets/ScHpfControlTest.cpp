/*
 * Checks ScHpfControl, which shows a frequency and edits it only through four callbacks: a getter,
 * a setter and a begin and end pair around each gesture. Values below 10 Hz, including NaN, mean
 * off and are stored as 0; other values are rounded to whole hertz and clamped to 250. Wheel
 * events move by 1 Hz, and drags move by 0.4 Hz per pixel from the value at the press, or 0.2 with
 * shift. A double-click turns the filter off. Text and colour changes blend over 250 ms with
 * smoothstep, and the control picks up host changes on its next poll.
 */
#include "WidgetTestSupport.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/widgets/ScHpfControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using kiro::test::makeMouseEvent;
using kiro::test::paintComponent;
using kiro::test::tick;

namespace
{
/** Stands in for the editor: a host value in Hz and a log of gestures. */
struct ScHpfFixture : ::testing::Test
{
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
    ScHpfControl control;
    // Plays the host parameter: the getter returns it and the setter stores into it.
    float hostHz = 0.0f;
    // Each value passed to the setter, in order.
    std::vector<float> writes;
    // Setter and gesture calls in the order they arrive, so tests can check that each write is
    // bracketed.
    std::vector<juce::String> events;

    ScHpfFixture()
    {
        control.setBounds (0, 0, 128, 32);
        // Callback order: getter, setter, gesture begin, gesture end.
        control.setCallbacks ([this] { return hostHz; },
                              [this] (float hz) { hostHz = hz; writes.push_back (hz); events.push_back ("set"); },
                              [this] { events.push_back ("begin"); },
                              [this] { events.push_back ("end"); });
    }

    void startAt (float hz)
    {
        // Clears both logs so that each table case sees only its own calls.
        hostHz = hz;
        writes.clear();
        events.clear();
    }

    void wheel (float deltaX, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        // The position does not matter; only the deltas do.
        control.mouseWheelMove (makeMouseEvent (control, { 10.0f, 10.0f }), details);
    }

    /** A press at (60, 16), moves by each offset in turn, and a release. */
    void drag (const std::vector<juce::Point<float>>& offsets, int extraMods = 0)
    {
        const juce::Point<float> press { 60.0f, 16.0f };
        // Each drag event carries the press point as the mouse-down position, which the control
        // measures from.
        control.mouseDown (makeMouseEvent (control, press, kiro::test::leftButton (extraMods), press));

        for (const auto offset : offsets)
            control.mouseDrag (makeMouseEvent (control, press + offset, kiro::test::leftButton (extraMods), press));

        // The release lands on the last offset, so offsets must not be empty.
        control.mouseUp (makeMouseEvent (control, press + offsets.back(), {}, press));
    }
};
} // namespace

TEST (ScHpfControlRules, NormaliseAndFormat)
{
    // 10.4 rounds to 10 and 10.5 to 11; 9.99 is still off.
    const struct { float in; float hz; const char* text; } cases[] = {
        { 0.0f, 0.0f, "SC HPF: OFF" },   { 9.6f, 0.0f, "SC HPF: OFF" }, { 9.99f, 0.0f, "SC HPF: OFF" },
        { -5.0f, 0.0f, "SC HPF: OFF" },  { 10.0f, 10.0f, "SC HPF: 10hz" }, { 10.4f, 10.0f, "SC HPF: 10hz" },
        { 10.5f, 11.0f, "SC HPF: 11hz" }, { 80.0f, 80.0f, "SC HPF: 80hz" }, { 250.0f, 250.0f, "SC HPF: 250hz" },
        { 300.0f, 250.0f, "SC HPF: 250hz" }, { std::nanf (""), 0.0f, "SC HPF: OFF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_FLOAT_EQ (ScHpfControl::normaliseFrequency (c.in), c.hz);
        EXPECT_EQ (ScHpfControl::formatText (ScHpfControl::normaliseFrequency (c.in)), juce::String (c.text));
    }

    // formatText rounds on its own, even for a value that was not normalised first.
    EXPECT_EQ (ScHpfControl::formatText (10.4f), "SC HPF: 10hz");
}

TEST_F (ScHpfFixture, SetFrequencyWritesTheNormalisedValue)
{
    // 99.5 normalises to 100 before it is written.
    const struct { float in; float written; } cases[] = { { 9.6f, 0.0f }, { 10.4f, 10.0f }, { 300.0f, 250.0f }, { 99.5f, 100.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        startAt (50.0f);
        control.setFrequency (c.in);
        EXPECT_EQ (writes, (std::vector<float> { c.written }));
        // A single set without begin and end, so a caller that already holds a gesture can wrap
        // it.
        EXPECT_TRUE (events == std::vector<juce::String> { "set" }); // no gesture of its own
    }
}

TEST_F (ScHpfFixture, EachWheelEventIsOneGestureOfOneHertz)
{
    // From off, the step counts from 10, so up gives 11 and down gives 9, which is off; at 250, up
    // writes 250 again.
    const struct { float startHz; float deltaY; float expectedHz; } cases[] = {
        { 0.0f, 0.1f, 11.0f },      // from off, up: 10 + 1
        { 0.0f, -0.1f, 0.0f },      // from off, down: 9 is off
        { 10.0f, -0.5f, 0.0f },
        { 250.0f, 0.1f, 250.0f },
        { 100.0f, 3.0f, 101.0f },   // whatever the size of the event
        { 100.0f, -0.01f, 99.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startHz) + " by " + juce::String (c.deltaY));
        startAt (c.startHz);
        wheel (0.0f, c.deltaY);
        EXPECT_FLOAT_EQ (hostHz, c.expectedHz);
        EXPECT_TRUE ((events == std::vector<juce::String> { "begin", "set", "end" }));
    }
}

TEST_F (ScHpfFixture, WheelWithoutVerticalDeltaChangesNothing)
{
    for (const float deltaX : { 0.0f, 0.3f, -0.3f })
    {
        SCOPED_TRACE (deltaX);
        startAt (100.0f);
        wheel (deltaX, 0.0f);
        EXPECT_FLOAT_EQ (hostHz, 100.0f);
        // A purely horizontal wheel event writes nothing and opens no gesture.
        EXPECT_TRUE (events.empty());
    }
}

TEST_F (ScHpfFixture, DragMovesFromTheFrequencyAtThePress)
{
    // Pixels count as x minus y, so up adds: down-left by 5 each is -10 px, or -4 Hz. Sub-pixel
    // moves of 9.6 right and 0.4 down net 9.2 px, 3.68 Hz, and 103.68 rounds to 104. From off the
    // base is 10; from 12, 10 px down gives 8, which is off.
    const struct { const char* name; float startHz; std::vector<juce::Point<float>> moves; int mods; float expectedHz; } cases[] = {
        { "10 px right", 100.0f, { { 10.0f, 0.0f } }, 0, 104.0f },
        { "10 px right with shift", 100.0f, { { 10.0f, 0.0f } }, juce::ModifierKeys::shiftModifier, 102.0f },
        { "10 px up", 100.0f, { { 0.0f, -10.0f } }, 0, 104.0f },
        { "10 px down-left", 100.0f, { { -5.0f, 5.0f } }, 0, 96.0f },
        { "sub-pixel offsets round", 100.0f, { { 9.6f, 0.4f } }, 0, 104.0f },
        { "moves are from the press, not cumulative", 100.0f, { { 10.0f, 0.0f }, { 20.0f, 0.0f }, { 5.0f, 0.0f } }, 0, 102.0f },
        { "far right clamps", 100.0f, { { 1000.0f, 0.0f } }, 0, 250.0f },
        { "from off starts at 10", 0.0f, { { 10.0f, 0.0f } }, 0, 14.0f },
        { "from off, below 10 turns off", 0.0f, { { -10.0f, 0.0f } }, 0, 0.0f },
        { "from on, down past 10 turns off", 12.0f, { { 0.0f, 10.0f } }, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAt (c.startHz);
        drag (c.moves, c.mods);
        EXPECT_FLOAT_EQ (hostHz, c.expectedHz);
    }
}

TEST_F (ScHpfFixture, DragFromOffKeepsItsBaseAcrossMoves)
{
    // Every move is measured from 10 Hz: the value never flips between off
    // and on as the host value changes under the drag.
    startAt (0.0f);
    drag ({ { 10.0f, 0.0f }, { 11.0f, 0.0f }, { 12.0f, 0.0f }, { -10.0f, 0.0f }, { 10.0f, 0.0f } });
    // 10 → 14, 11 → 14.4 → 14, 12 → 14.8 → 15, -10 → 6 → off, 10 → 14; every move writes, even
    // when the value repeats.
    EXPECT_EQ (writes, (std::vector<float> { 14.0f, 14.0f, 15.0f, 0.0f, 14.0f }));

    // One gesture around the whole drag.
    EXPECT_EQ (events.front(), "begin");
    EXPECT_EQ (events.back(), "end");
    EXPECT_EQ (std::count (events.begin(), events.end(), "begin"), 1);
    EXPECT_EQ (std::count (events.begin(), events.end(), "end"), 1);
}

TEST_F (ScHpfFixture, DoubleClickTurnsTheFilterOffWithACrossFade)
{
    startAt (120.0f);
    // One tick lets the control poll the host and show 120 Hz.
    tick (clock, control, 1);
    EXPECT_EQ (control.getCurrentText(), "SC HPF: 120hz");

    // The off write gets a gesture of its own; the text switches at once and cross-fades from
    // progress 0.
    control.mouseDoubleClick (makeMouseEvent (control, { 10.0f, 10.0f }, kiro::test::leftButton(), { 10.0f, 10.0f }, 2));
    EXPECT_FLOAT_EQ (hostHz, 0.0f);
    EXPECT_TRUE ((events == std::vector<juce::String> { "begin", "set", "end" }));
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");
    EXPECT_FLOAT_EQ (control.getTextProgress(), 0.0f);

    tick (clock, control, 8); // 128 ms
    const float s = 128.0f / 250.0f;
    // 128 of 250 ms through the smoothstep.
    EXPECT_NEAR (control.getTextProgress(), s * s * (3.0f - 2.0f * s), 1.0e-5f);
    tick (clock, control, 8);
    EXPECT_FLOAT_EQ (control.getTextProgress(), 1.0f);
}

TEST_F (ScHpfFixture, HoverBlendsTheColourWithoutChangingTheText)
{
    startAt (80.0f);
    // The colour blend lasts 250 ms, so 16 more ticks finish it.
    tick (clock, control, 1); // the next poll sees the host's change and starts the blend
    tick (clock, control, 16);
    EXPECT_EQ (control.getCurrentColour(), UiPalette::teal);
    EXPECT_EQ (control.getCurrentText(), "SC HPF: 80hz");

    control.mouseEnter (makeMouseEvent (control, { 10.0f, 10.0f }));
    tick (clock, control, 8);
    const float s = 128.0f / 250.0f;
    // Hover blends from teal toward 0xFF74C5BB along the same smoothstep, without writing or
    // changing the text.
    EXPECT_EQ (control.getCurrentColour(), juce::Colour (UiPalette::teal).interpolatedWith (juce::Colour (0xFF74C5BB), s * s * (3.0f - 2.0f * s)));
    tick (clock, control, 8);
    EXPECT_EQ (control.getCurrentColour(), juce::Colour (0xFF74C5BB));
    EXPECT_EQ (control.getCurrentText(), "SC HPF: 80hz");
    EXPECT_TRUE (writes.empty());

    hostHz = 0.0f;
    // Going off while hovered blends to idleGrey, and leaving then blends to fieldDark.
    tick (clock, control, 16);
    EXPECT_EQ (control.getCurrentColour(), UiPalette::idleGrey);
    control.mouseExit (makeMouseEvent (control, { 300.0f, 10.0f }));
    tick (clock, control, 16);
    EXPECT_EQ (control.getCurrentColour(), UiPalette::fieldDark);
}

TEST (ScHpfControlWithoutCallbacks, ReadsOffAndStaysInert)
{
    // A global look-and-feel is installed for the paint check at the end.
    const ScopedGlobalLookAndFeel lookAndFeel;
    TovUI::ManualUiClock clock;
    const TovUI::ScopedUiClock scopedClock (clock);
    ScHpfControl control;
    control.setBounds (0, 0, 128, 32);
    // With no getter the control reads 0, which is off.
    EXPECT_FLOAT_EQ (control.getFrequency(), 0.0f);
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");

    control.setFrequency (100.0f); // nowhere to write to
    // MouseWheelDetails fields in order: deltaX 0, deltaY 1, then three false flags.
    control.mouseWheelMove (makeMouseEvent (control, { 10.0f, 10.0f }), { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ (control.getCurrentText(), "SC HPF: OFF");

    // Pixel (64, 3) near the top edge of the pill is painted controlDark.
    EXPECT_EQ (paintComponent (control).getPixelAt (64, 3), UiPalette::controlDark);
}

TEST (ScHpfControlMidDrag, AGestureLeftOpenIsEndedOnceWhenThePillGoesOrItsCallbacksAreReplaced)
{
    struct Case
    {
        const char* name;
        std::function<void (std::unique_ptr<ScHpfControl>&)> interrupt;
    };
    const Case cases[] = {
        { "destroyed", [] (std::unique_ptr<ScHpfControl>& control) { control.reset(); } },
        { "callbacks replaced", [] (std::unique_ptr<ScHpfControl>& control) { control->setCallbacks ({}, {}, {}, {}); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<juce::String> events;
        auto control = std::make_unique<ScHpfControl>();
        control->setBounds (0, 0, 128, 32);
        // The getter always returns 80, so the 20 px drag writes one value.
        control->setCallbacks ([] { return 80.0f; }, [&events] (float) { events.push_back ("set"); },
                               [&events] { events.push_back ("begin"); }, [&events] { events.push_back ("end"); });

        const juce::Point<float> press { 60.0f, 16.0f };
        control->mouseDown (makeMouseEvent (*control, press, kiro::test::leftButton(), press));
        control->mouseDrag (makeMouseEvent (*control, press + juce::Point<float> (20.0f, 0.0f), kiro::test::leftButton(), press));

        // Destroying the control or replacing its callbacks while a gesture is open must send
        // exactly one end.
        c.interrupt (control); // the mouse-up never comes
        EXPECT_EQ (events, (std::vector<juce::String> { "begin", "set", "end" }));

        if (control != nullptr)
        {
            // A late mouse-up ends nothing twice.
            control->mouseUp (makeMouseEvent (*control, press, {}, press));
            EXPECT_EQ (events.size(), 3u);
        }
    }
}
