#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** The tests run inside a real application of the framework, as a host does:
    it installs its X error handling before any window opens, and the tests
    drive its message loop while they wait for the plug-in's window. */
class EndToEndApplication final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override    { return "KiroEditorE2ETests"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override          { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void shutdown() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync ([this]
        {
            setApplicationReturnValue (RUN_ALL_TESTS());
            quit();
        });
    }
};

juce::JUCEApplicationBase* createApplication()
{
    return new EndToEndApplication();
}

char processIdText[24];

/** A crash that comes once in many runs is found only from where it was: the
    process prints every thread's stack (when gdb is there to ask) and then
    ends by the same signal. Only calls that are safe in a signal handler. */
void printStacksAndEnd (int signalNumber)
{
    static std::atomic<bool> entered { false };

    if (! entered.exchange (true))
    {
        constexpr char heading[] = "e2e: the stacks at the crash:\n";
        [[maybe_unused]] const auto written = write (STDOUT_FILENO, heading, sizeof (heading) - 1);

        if (const auto child = fork(); child == 0)
        {
            execlp ("gdb", "gdb", "-p", processIdText, "-batch", "-ex", "thread apply all bt 30", (char*) nullptr);
            _exit (127);
        }
        else if (child > 0)
        {
            waitpid (child, nullptr, 0);
        }
    }

    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

int main (int argc, char** argv)
{
    std::snprintf (processIdText, sizeof (processIdText), "%d", (int) getpid());
    for (const auto signalNumber : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal (signalNumber, printStacksAndEnd);

    ::testing::InitGoogleTest (&argc, argv);
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
