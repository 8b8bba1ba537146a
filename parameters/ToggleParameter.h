#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kiro
{
/** A bool parameter that reports exactly 0 or 1. The framework's own keeps any
    normalised value it is given (0.45 stays 0.45 while it means "off"), so a
    host that sets, saves, restores and reads back would see another value. */
class ToggleParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    // The base class stores what it is given and offers no way to change that;
    // the value it stands for is what get() reads, and that is what we report.
    float getValue() const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleParameter)
};
} // namespace kiro
