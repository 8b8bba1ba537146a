#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
/** CTest runs the cases of one executable as parallel processes that share one
    HOME. Each process gets a configuration folder of its own, so that the
    preset, settings and preference files one case writes are never read
    half-written by another. Cases that need a particular folder still set
    XDG_CONFIG_HOME themselves. The name is unique per process: two processes
    starting together would otherwise both pick the same free name, and the
    first to finish would delete the other's files. */
class ProcessConfigFolder
{
public:
    ProcessConfigFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("kiro-tests-config-" + juce::Uuid().toString(), {}, false))
    {
        if (folder.createDirectory().wasOk())
            ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ProcessConfigFolder() { folder.deleteRecursively(); }

private:
    juce::File folder;
};
} // namespace

// JUCE needs its message manager for timers, value trees and processors.
int main (int argc, char** argv)
{
    const ProcessConfigFolder configFolder;
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
