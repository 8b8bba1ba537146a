/*
 * Picks scale steps from the fixed table using a caller's fits test, and does the size arithmetic
 * behind that test.
 */
#include "ui/rescale/ScaleSteps.h"

#include <algorithm>

namespace tovRescale
{
bool isScaleStep (int percent) noexcept
{
    return std::find (scaleSteps.begin(), scaleSteps.end(), percent) != scaleSteps.end();
}

int normaliseScaleStep (int percent) noexcept
{
    return isScaleStep (percent) ? percent : 100;
}

int chooseScaleStep (int requestedPercent, const std::function<bool (int)>& fits)
{
    const auto request = normaliseScaleStep (requestedPercent);
    // The table is ascending, so the last hit is the largest. A request of 150 with only 75 and
    // 100 fitting ends at 100, and a request of 120 counts as 100.
    auto chosen = scaleSteps.front();

    for (const auto step : scaleSteps)
        if (step <= request && fits (step))
            chosen = step;

    return chosen;
}

std::vector<int> stepsForMenu (const std::function<bool (int)>& fits)
{
    std::vector<int> steps;

    for (const auto step : scaleSteps)
        if (fits (step))
            steps.push_back (step);

    if (steps.empty())
        steps.push_back (scaleSteps.front());

    return steps;
}

bool stepFitsUserArea (juce::Rectangle<int> userArea, int percent,
                       int contentWidth, int contentHeight, double shownScale) noexcept
{
    // A 1920 x 1040 user area leaves 1888 x 968. 832 x 480 content at shownScale 1 then fits 200 %
    // (1664 x 960), but at shownScale 1.25 only steps up to 150 fit.
    const auto freeWidth = (double) std::max (0, userArea.getWidth() - 32);
    const auto freeHeight = (double) std::max (0, userArea.getHeight() - 72);

    // Cross-multiplied by 100, so no division is needed.
    return freeWidth * 100.0 >= (double) percent * (double) contentWidth * shownScale
        && freeHeight * 100.0 >= (double) percent * (double) contentHeight * shownScale;
}

juce::Point<int> scaledSize (int contentWidth, int contentHeight, int percent) noexcept
{
    return { contentWidth * percent / 100, contentHeight * percent / 100 };
}
} // namespace tovRescale
