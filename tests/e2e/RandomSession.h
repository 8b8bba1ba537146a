#pragma once

#include "E2EHost.h"
#include "FileTreeSnapshot.h"
#include "HostActivity.h"
#include "RandomInput.h"
#include "RandomSandbox.h"

namespace kiro::e2e
{
/** One seeded session of random input at the plug-in's window while audio
    runs and the host automates, inside a sandbox. Every few steps it checks
    what must hold whatever the input: every parameter finite and in range
    with a finite text, the audio finite and flowing, the window there, and
    nothing written but the presets and the two settings files. */
class RandomSession
{
public:
    RandomSession (const RandomSandbox& sandbox, juce::int64 seed);
    ~RandomSession();

    /** Runs that many steps; returns the first fault found, empty when none was. */
    juce::String run (int steps);

private:
    void perform (const InputStep& step);
    juce::String check();
    void openWindow();
    void log (const juce::String& line);
    void typeText (const juce::String& text);

    const RandomSandbox& sandbox;
    const juce::int64 seed;
    const FileTreeSnapshot before; // before the plug-in made its folders
    const juce::StringArray escapesBefore;
    integration::HostedPlugin plugin;
    std::unique_ptr<HostActivity> activity;
    std::unique_ptr<PluginWindow> window;
    RandomInput input;
    juce::MemoryBlock savedHostState;
    juce::int64 lastBlocks = -1;
    juce::uint32 lastAudioProgressMs = 0;
    int logFile = -1;

    JUCE_DECLARE_NON_COPYABLE (RandomSession)
};
} // namespace kiro::e2e
