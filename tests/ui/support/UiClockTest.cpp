/*
 * Tests the wrap-safe elapsed time and the ManualUiClock that a ScopedUiClock puts in place of the
 * system clock for as long as the scope lives.
 */
#include "ui/support/UiClock.h"

#include <gtest/gtest.h>

TEST (UiClock, ElapsedTimeSurvivesTheCounterWrap)
{
    EXPECT_EQ (TovUI::elapsedMs (1016u, 1000u), 16u);
    // 0xFFFFFFF0 is 16 below the wrap, so 16 to reach zero plus 10 more gives 26.
    EXPECT_EQ (TovUI::elapsedMs (10u, 0xFFFFFFF0u), 26u);
}

TEST (UiClock, AManualClockRulesWhileItIsInstalled)
{
    const auto systemNow = TovUI::nowMs();
    {
        TovUI::ManualUiClock clock (0xFFFFFFF8u);
        const TovUI::ScopedUiClock scope (clock);
        EXPECT_EQ (TovUI::nowMs(), 0xFFFFFFF8u);
        clock.advance (16);
        // 16 added to a value 8 below the wrap lands on 8, while the high-resolution time keeps
        // counting past 2^32 without wrapping.
        EXPECT_EQ (TovUI::nowMs(), 8u);
        EXPECT_DOUBLE_EQ (TovUI::nowHighResolutionMs(), 4294967288.0 + 16.0);
    }
    // Once the scope ends, nowMs follows the system clock again, within a minute of the value read
    // before.
    EXPECT_GE (TovUI::elapsedMs (TovUI::nowMs(), systemNow), 0u);
    EXPECT_LT (TovUI::elapsedMs (TovUI::nowMs(), systemNow), 60000u);
}
