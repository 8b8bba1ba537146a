#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace kiro::e2e
{
/** A child process started with a changed environment and working folder,
    whose end (a signal included) the parent can watch without waiting on it:
    a host that crashes or hangs is reported by the process that started it. */
class WatchedProcess
{
public:
    /** `environment` holds NAME=value lines that replace or add to the parent's. */
    WatchedProcess (const juce::StringArray& arguments, const juce::StringArray& environment, const juce::File& workingFolder);

    /** Kills the child if it still runs. */
    ~WatchedProcess();

    bool started() const noexcept { return pid > 0; }
    pid_t id() const noexcept { return pid; }
    bool isRunning();

    /** Ends the child at once and waits for it. */
    void kill();

    bool exitedCleanly() const noexcept { return finished && WIFEXITED (status) && WEXITSTATUS (status) == 0; }

    /** "exit code 1", "signal 11 (Segmentation fault)" ... */
    juce::String howItEnded() const;

private:
    pid_t pid = -1;
    int status = 0;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (WatchedProcess)
};
} // namespace kiro::e2e
