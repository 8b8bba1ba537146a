#include "RandomSession.h"
#include "WatchedProcess.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kiro::e2e
{
namespace
{
    // A few minutes on a loaded machine; a soak (scripts/run-soak.sh) runs more.
    constexpr int defaultSteps = 250;
    constexpr int defaultHangSeconds = 90;
    constexpr int stepsShownOnFailure = 40;

    juce::String environment (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }

    juce::int64 seedToUse()
    {
        const auto given = environment ("KIRO_RANDOM_SEED");
        if (given.isNotEmpty())
            return given.getLargeIntValue();

        // Kept short enough to type.
        return 1 + juce::Random().nextInt (999999999);
    }

    int intFromEnvironment (const char* name, int fallback)
    {
        const auto given = environment (name);
        return given.isNotEmpty() ? juce::jmax (1, given.getIntValue()) : fallback;
    }

    /** Every thread's stack of a hanging process, when gdb is there to ask. */
    juce::String stacksOf (pid_t pid)
    {
        juce::ChildProcess gdb;
        if (! gdb.start ({ "gdb", "-p", juce::String (pid), "-batch", "-ex", "thread apply all bt 25" }))
            return "(no gdb to show the stacks)";
        const auto text = gdb.readAllProcessOutput();
        const auto stacks = text.fromFirstOccurrenceOf ("\nThread ", true, false);
        return stacks.isNotEmpty() ? stacks : text;
    }

    juce::String lastLines (const juce::File& file, int count)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        lines.removeRange (0, lines.size() - count);
        return lines.joinIntoString ("\n");
    }
} // namespace

/** Runs one seeded session in a process of its own, so that a crash or a hang
    of the host is seen and reported here with the seed and the last steps. */
TEST (RandomInput, ASeededSessionLeavesThePlugInAliveInRangeAndItsFilesInPlace)
{
    const auto seed = seedToUse();
    const auto steps = intFromEnvironment ("KIRO_RANDOM_STEPS", defaultSteps);
    const auto hangSeconds = intFromEnvironment ("KIRO_RANDOM_HANG_SECONDS", defaultHangSeconds);
    const auto repeat = "KIRO_RANDOM_SEED=" + juce::String (seed) + " KIRO_RANDOM_STEPS=" + juce::String (steps)
                        + " ctest --test-dir build/tests -R '^e2e\\.RandomInput$' --output-on-failure";
    std::cout << "random input: seed " << seed << ", " << steps << " steps\nrandom input: to repeat: " << repeat << std::endl;

    const RandomSandbox sandbox (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("kiro-random-" + juce::String (seed) + "-" + juce::Uuid().toString().substring (0, 8)));
    const FileTreeSnapshot before (sandbox.root);
    const auto escapesBefore = sandbox.escapesFound();

    WatchedProcess session ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                              "--gtest_filter=RandomInputSession.*" },
                            { "KIRO_RANDOM_SANDBOX=" + sandbox.root.getFullPathName(),
                              "KIRO_RANDOM_SEED=" + juce::String (seed),
                              "KIRO_RANDOM_STEPS=" + juce::String (steps),
                              "HOME=" + sandbox.home.getFullPathName(),
                              "XDG_CONFIG_HOME=" + sandbox.config.getFullPathName(),
                              "TMPDIR=" + sandbox.tempFolder.getFullPathName(),
                              "PATH=" + sandbox.toolsFolder.getFullPathName() + ":" + environment ("PATH"),
                              // The framework asks the desktop's settings tool for its scale and
                              // theme; without this that tool starts a settings cache in HOME.
                              "GSETTINGS_BACKEND=memory" },
                            sandbox.workingFolder);
    ASSERT_TRUE (session.started());

    // Alive means the step log grows: a step that never ends is a hang.
    auto logSize = (juce::int64) -1;
    auto lastGrowthMs = juce::Time::getMillisecondCounter();
    auto hung = false;
    while (session.isRunning())
    {
        juce::Thread::sleep (200);
        const auto now = juce::Time::getMillisecondCounter();
        if (sandbox.stepLog.getSize() != logSize)
        {
            logSize = sandbox.stepLog.getSize();
            lastGrowthMs = now;
        }
        else if (now - lastGrowthMs > (juce::uint32) hangSeconds * 1000)
        {
            hung = true;
            std::cout << "random input: the host hangs; its threads:\n" << stacksOf (session.id()) << std::endl;
            session.kill();
        }
    }

    if (hung || ! session.exitedCleanly())
    {
        FAIL() << "random input: FAILED with seed " << seed << ": "
               << (hung ? "no step for " + juce::String (hangSeconds) + " s, the host hangs" : "the host ended with " + session.howItEnded())
               << "\nthe last steps:\n" << lastLines (sandbox.stepLog, stepsShownOnFailure)
               << "\nto repeat: " << repeat << "\nthe session's folder is kept: " << sandbox.root.getFullPathName();
    }

    const auto changes = FileTreeSnapshot (sandbox.root).changesSince (before, RandomSandbox::mayChange);
    EXPECT_TRUE (changes.isEmpty()) << "random input: FAILED with seed " << seed << ": " << changes.joinIntoString (", ");
    EXPECT_EQ (sandbox.escapesFound(), escapesBefore) << "random input: FAILED with seed " << seed;

    if (! HasFailure())
        sandbox.root.deleteRecursively();
}

/** The session itself, in the process the test above starts. */
TEST (RandomInputSession, RunsTheStepsOfOneSeed)
{
    const auto folder = environment ("KIRO_RANDOM_SANDBOX");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by RandomInput in a process of its own";

    const RandomSandbox sandbox { juce::File (folder) };
    RandomSession session (sandbox, environment ("KIRO_RANDOM_SEED").getLargeIntValue());
    const auto problem = session.run (intFromEnvironment ("KIRO_RANDOM_STEPS", defaultSteps));
    EXPECT_TRUE (problem.isEmpty()) << problem;
}
} // namespace kiro::e2e
