#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tovAaxAutomation
{
/** For a component that holds several parameters and can name the one at a
    point (in its own coordinates). Asked before the component's tag. */
class ParameterHitTest
{
public:
    virtual ~ParameterHitTest() = default;
    virtual int getParameterIndexAt (juce::Point<int> point) = 0;
};
} // namespace tovAaxAutomation
