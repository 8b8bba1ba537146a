#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

namespace tovRescale
{
/** The window's sizes in percent of the design size, smallest first. */
inline constexpr std::array<int, 4> scaleSteps { 75, 100, 150, 200 };

bool isScaleStep (int percent) noexcept;

/** A value that is not a step counts as 100. */
int normaliseScaleStep (int percent) noexcept;

/** The largest step not above the (normalised) request that fits; 75 when
    none fits. */
int chooseScaleStep (int requestedPercent, const std::function<bool (int)>& fits);

/** The steps that fit, in table order; just 75 when none does. */
std::vector<int> stepsForMenu (const std::function<bool (int)>& fits);

/** Whether the content at this percent fits the display's user area, keeping
    32 px of width and 72 px of height free for the host's window frame.
    shownScale is how much larger than its own size the window is already
    shown (a host's or the system's scaling). */
bool stepFitsUserArea (juce::Rectangle<int> userArea, int percent,
                       int contentWidth, int contentHeight, double shownScale) noexcept;

/** The window size of a step, in integer arithmetic (832 x 480 at 100 %:
    624 x 360, 1248 x 720, 1664 x 960). */
juce::Point<int> scaledSize (int contentWidth, int contentHeight, int percent) noexcept;
} // namespace tovRescale
