#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// JUCE needs its message manager for timers, value trees and processors.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
