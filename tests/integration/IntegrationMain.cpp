#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The tests run on the message thread: the VST3 host creates instances and
// moves state there, synchronously.
int main (int argc, char** argv)
{
    // ctest points HOME at a folder of this run's own, which may not exist yet;
    // the plug-in keeps its presets under it.
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    if (home.isNotEmpty())
        juce::File (home).createDirectory();

    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
