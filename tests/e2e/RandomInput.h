#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace kiro::e2e
{
/** One step of a user (or the host) at the plug-in's window. Places are in
    the design pixels of the 832 x 480 window, so that a seed gives the same
    steps at any scale; the window turns them into screen points. */
struct InputStep
{
    enum class Kind
    {
        click,
        rightClick,
        doubleClick,
        drag,
        fineDrag, // with Shift held
        wheel,
        hover,
        keys,
        text,
        focus,
        reopenWindow,
        saveHostState,
        restoreHostState
    };

    Kind kind = Kind::click;
    juce::String target;     // what the place was chosen for, for the log
    juce::Point<int> at, to; // design pixels; `to` ends a drag
    int notches = 0;         // wheel: positive turns up
    juce::String keys;       // key names as xdotool knows them, or the text to type
    bool thenReturn = false; // text: confirmed with Return

    juce::String describe() const;
};

/** The steps a seed gives, in order. Clicks go mostly to the controls and to
    where the window's pop-ups appear (the preset browser, the state and scale
    menus, the dialogs), so that the flows behind them are reached often. */
class RandomInput
{
public:
    explicit RandomInput (juce::int64 seed) : random (seed) {}

    InputStep next();

private:
    std::optional<InputStep> followUp (const InputStep& last);
    InputStep anyStep();
    juce::Point<int> pointIn (juce::Rectangle<int> area);
    juce::Point<int> controlPoint (juce::String& name);
    juce::Point<int> popupPoint (juce::String& name);
    juce::Point<int> anywhere (juce::String& name);
    juce::String shortcut();
    juce::String hostileText();

    juce::Random random;
    InputStep previous;
};
} // namespace kiro::e2e
