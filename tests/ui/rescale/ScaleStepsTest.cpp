/*
 * Tests the scale-step functions: normalising a percent to the 75/100/150/200 table, choosing the
 * largest fitting step, listing steps for the menu, checking whether a step fits a display's user
 * area, and computing window sizes. Fitting is passed in as a predicate or rectangle, so no real
 * display is needed.
 */
#include "ui/rescale/ScaleSteps.h"

#include <gtest/gtest.h>

using namespace tovRescale;

TEST (ScaleSteps, ValuesOutsideTheTableCountAsOneHundred)
{
    // Only the four table values pass through. Everything else, including 120, 0, negatives and
    // 74, becomes 100.
    const std::pair<int, int> cases[] = { { 75, 75 }, { 100, 100 }, { 150, 150 }, { 200, 200 },
                                          { 120, 100 }, { 0, 100 }, { -75, 100 }, { 250, 100 }, { 74, 100 } };

    for (const auto& [in, out] : cases)
        EXPECT_EQ (normaliseScaleStep (in), out) << in;
}

TEST (ScaleSteps, TheLargestFittingStepNotAboveTheRequestIsChosen)
{
    // upTo(n) builds a predicate that accepts steps up to n.
    const auto upTo = [] (int largest) { return [largest] (int step) { return step <= largest; }; };
    const auto none = [] (int) { return false; };

    const struct
    {
        int request;
        std::function<bool (int)> fits;
        int expected;
    } cases[] = {
        { 200, upTo (200), 200 },
        { 200, upTo (150), 150 },
        { 200, upTo (100), 100 },
        { 150, upTo (200), 150 },
        { 120, upTo (200), 100 }, // not a step: taken as 100
        { 75, upTo (200), 75 },
        { 200, none, 75 },
        { 100, [] (int step) { return step == 150; }, 75 }, // only steps up to the request count
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        EXPECT_EQ (chooseScaleStep (c.request, c.fits), c.expected);
    }
}

TEST (ScaleSteps, TheMenuListsTheFittingStepsOrJustSeventyFive)
{
    EXPECT_EQ (stepsForMenu ([] (int) { return true; }), (std::vector<int> { 75, 100, 150, 200 }));
    EXPECT_EQ (stepsForMenu ([] (int s) { return s <= 150; }), (std::vector<int> { 75, 100, 150 }));
    // The menu always offers at least 75, even when no step fits.
    EXPECT_EQ (stepsForMenu ([] (int) { return false; }), (std::vector<int> { 75 }));
}

TEST (ScaleSteps, AStepFitsWhenTheWindowAndItsFrameFitTheUserArea)
{
    const struct
    {
        const char* name;
        juce::Rectangle<int> userArea;
        double shownScale;
        std::vector<int> fitting;
    } cases[] = {
        { "1920 x 1080", { 0, 0, 1920, 1080 }, 1.0, { 75, 100, 150, 200 } },
        { "1920 x 1032 (task bar)", { 0, 0, 1920, 1032 }, 1.0, { 75, 100, 150, 200 } },
        { "1920 x 1031", { 0, 0, 1920, 1031 }, 1.0, { 75, 100, 150 } },
        { "1366 x 768", { 0, 0, 1366, 768 }, 1.0, { 75, 100 } },
        { "1280 x 792", { 0, 0, 1280, 792 }, 1.0, { 75, 100, 150 } },
        { "1279 x 792", { 0, 0, 1279, 792 }, 1.0, { 75, 100 } },
        { "1920 x 1080 shown at 200 %", { 0, 0, 1920, 1080 }, 2.0, { 75, 100 } },
        { "tiny", { 0, 0, 600, 400 }, 1.0, {} },
        { "smaller than the frame", { 0, 0, 20, 50 }, 1.0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> fitting;

        for (const auto step : scaleSteps)
            if (stepFitsUserArea (c.userArea, step, 832, 480, c.shownScale))
                fitting.push_back (step);

        EXPECT_EQ (fitting, c.fitting);
    }
}

TEST (ScaleSteps, WindowSizesOfTheSteps)
{
    // Each size is the design size times percent / 100, for example 832 × 0.75 = 624.
    EXPECT_EQ (scaledSize (832, 480, 75), juce::Point<int> (624, 360));
    EXPECT_EQ (scaledSize (832, 480, 100), juce::Point<int> (832, 480));
    EXPECT_EQ (scaledSize (832, 480, 150), juce::Point<int> (1248, 720));
    EXPECT_EQ (scaledSize (832, 480, 200), juce::Point<int> (1664, 960));
}
