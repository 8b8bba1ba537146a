#include "HostBenchmark.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
// Never instantiated: its factory only makes the framework treat this process
// as an application, so that it installs its X error handlers (as a host
// does) before the plug-in's view opens windows under Xvfb.
juce::JUCEApplicationBase* createNoApplication()
{
    return nullptr;
}
} // namespace

// The tests run on the message thread: the VST3 host creates instances and
// moves state there, synchronously.
int main (int argc, char** argv)
{
    // ctest points HOME at a folder of this run's own, which may not exist yet;
    // the plug-in keeps its presets under it.
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    if (home.isNotEmpty())
        juce::File (home).createDirectory();

    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    const juce::ScopedJuceInitialiser_GUI juce;

    // By hand only: the processBlock timings, in place of the tests.
    if (argc > 1 && juce::String (argv[1]) == "--host-benchmark")
        return kiro::integration::runHostBenchmark();

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
