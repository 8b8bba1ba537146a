/*
 * Starts a child process with fork and execve, using a merged environment and a given working
 * folder, and lets the parent poll it, kill it and describe how it ended. The constructor builds
 * every string and pointer array before forking, so the child only changes folder and execs.
 * isRunning, kill and the destructor reap the child with waitpid and keep its status once;
 * howItEnded and exitedCleanly read that kept status.
 */
#include "WatchedProcess.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiro::e2e
{
WatchedProcess::WatchedProcess (const juce::StringArray& arguments, const juce::StringArray& environment,
                                const juce::File& workingFolder)
{
    // Everything the child needs is built before the fork: after it, only exec.
    juce::StringArray variables (environment);
    // An inherited variable is dropped when any given entry starts with its "NAME=", e.g. a given
    // "HOME=/tmp" hides the parent's "HOME=/home/x".
    for (auto** inherited = environ; *inherited != nullptr; ++inherited)
    {
        const auto line = juce::String::fromUTF8 (*inherited);
        const auto name = line.upToFirstOccurrenceOf ("=", true, false);
        auto replaced = false;
        for (const auto& own : environment)
            replaced = replaced || own.startsWith (name);
        if (! replaced)
            variables.add (line);
    }

    std::vector<std::string> storage;
    for (const auto& text : arguments)
        storage.push_back (text.toStdString());
    const auto firstVariable = storage.size();
    for (const auto& text : variables)
        storage.push_back (text.toStdString());

    // These pointers reach into storage's strings, so storage must not grow after this point.
    std::vector<char*> argv, envp;
    for (size_t i = 0; i < storage.size(); ++i)
        (i < firstVariable ? argv : envp).push_back (storage[i].data());
    argv.push_back (nullptr);
    envp.push_back (nullptr);

    const auto folder = workingFolder.getFullPathName().toStdString();

    pid = fork();
    if (pid == 0)
    {
        if (chdir (folder.c_str()) == 0)
            execve (argv[0], argv.data(), envp.data());
        // A failed chdir or execve shows up as "exit code 127"; _exit skips the atexit handlers
        // and stdio buffers copied from the parent.
        _exit (127);
    }
}

WatchedProcess::~WatchedProcess()
{
    if (started() && ! finished)
        kill();
}

bool WatchedProcess::isRunning()
{
    if (! started() || finished)
        return false;

    // WNOHANG returns at once; once the child is reaped, the status is kept and later calls stop
    // polling.
    if (waitpid (pid, &status, WNOHANG) == pid)
        finished = true;

    return ! finished;
}

void WatchedProcess::kill()
{
    if (! started() || finished)
        return;

    ::kill (pid, SIGKILL);
    // The blocking wait reaps the killed child, so no zombie is left and its signal can be
    // reported.
    if (waitpid (pid, &status, 0) == pid)
        finished = true;
}

juce::String WatchedProcess::howItEnded() const
{
    if (! started())
        return "never started";
    if (! finished)
        return "still running";
    if (WIFSIGNALED (status))
        return "signal " + juce::String (WTERMSIG (status)) + " (" + juce::String (strsignal (WTERMSIG (status))) + ")";
    return "exit code " + juce::String (WEXITSTATUS (status));
}
} // namespace kiro::e2e
