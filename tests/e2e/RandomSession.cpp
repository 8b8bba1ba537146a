/*
 * Drives one seeded session: it loads the plug-in, starts audio with host automation, opens the
 * window, then performs the steps RandomInput gives, logging each before it runs. After every
 * fifth step and after the last, check() tests the parameters, the audio, the window and the
 * sandbox's files, and the first problem ends the run. After the steps the window and then the
 * audio are torn down and checked once more. Design points reach the screen through the window's
 * mapping, and some steps go through xdotool.
 */
#include "RandomSession.h"

#include <cmath>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace kiro::e2e
{
namespace
{
    // Some a host's automation moves, among them one that switches the
    // compressor type and one the editor draws in its own control.
    constexpr const char* automatedIds[] { "threshold", "releaseMs", "mix", "drive", "mode", "scHpf", "outputGain" };

    // With 250 steps, checks fall after steps 5, 10, … 250; with 7 steps, after 5 and 7.
    constexpr int checkEverySteps = 5;
    // Audio counts as stalled only when blocksProcessed stays the same across checks that span
    // more than this.
    constexpr juce::uint32 audioStallMs = 10000;

    // Blocks for up to 20 s, so a keyup follows its keydown in order. If xdotool cannot start, the
    // step does nothing.
    void xdotool (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        auto all = arguments;
        all.insert (0, "xdotool");
        if (process.start (all, 0))
            process.waitForProcessToFinish (20000);
    }
} // namespace

RandomSession::RandomSession (const RandomSandbox& sandboxIn, juce::int64 seedIn)
    : sandbox (sandboxIn),
      seed (seedIn),
      before (sandbox.root),
      escapesBefore (sandbox.escapesFound()),
      input (seedIn)
{
    // Appended through a raw descriptor; the parent watches this file's size as the sign of life.
    // If open fails, logFile stays -1 and nothing is logged.
    logFile = open (sandbox.stepLog.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    // On failure activity stays null and no window opens, and run() reports which of the two went
    // wrong.
    if (! plugin.isLoaded() || ! plugin.prepare (2))
        return;

    // Ids the plug-in lacks are skipped, so automation runs on whatever subset exists.
    std::vector<juce::AudioProcessorParameter*> automated;
    for (const auto* id : automatedIds)
        if (auto* parameter = plugin.parameter (id))
            automated.push_back (parameter);

    activity = std::make_unique<HostActivity> (plugin.get(), std::move (automated), seed);
    openWindow();
}

// The window goes before the audio, the same order run() uses at its end.
RandomSession::~RandomSession()
{
    window.reset();
    pump (100);
    activity.reset();
    if (logFile >= 0)
        close (logFile);
}

void RandomSession::log (const juce::String& line)
{
    // Straight to the file: whatever the session wrote survives its crash.
    const auto text = line + "\n";
    if (logFile >= 0)
    {
        // One unbuffered write per line, so a crash right after still leaves the line in the file.
        [[maybe_unused]] const auto written = write (logFile, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

void RandomSession::openWindow()
{
    window = std::make_unique<PluginWindow> (plugin, juce::Point<int> { 40, 40 });
    // The result is not checked: if the window never reaches 400 wide, the session goes on and
    // check() reports a width under 100.
    waitUntil ([this] { return window->pluginWindowBounds().getWidth() >= 400; }, 10000);
    pump (300);
}

juce::String RandomSession::run (int steps)
{
    if (! plugin.isLoaded())
        return "the plug-in did not load: " + plugin.getError();
    if (activity == nullptr)
        return "the plug-in could not be prepared for stereo";

    log ("seed " + juce::String (seed) + ", " + juce::String (steps) + " steps");
    window->focusKeyboard();

    for (int index = 1; index <= steps; ++index)
    {
        const auto step = input.next();
        // Logged before it is performed, so a step that crashes or hangs is the log's last line.
        log ("#" + juce::String (index) + " " + step.describe());
        perform (step);

        if (index % checkEverySteps == 0 || index == steps)
        {
            const auto problem = check();
            if (problem.isNotEmpty())
            {
                log ("FAULT after step " + juce::String (index) + ": " + problem);
                if (window != nullptr)
                    if (const auto file = screen::save (window->capture(), "failed-random-input-" + juce::String (seed)); file.existsAsFile())
                        std::cout << "e2e: screenshot " << file.getFullPathName() << std::endl;
                return "after step " + juce::String (index) + ": " + problem;
            }
        }

        if (index % 100 == 0)
            std::cout << "random input: " << index << " of " << steps << " steps" << std::endl;
    }

    // The window's end and the audio's end are where leftovers show.
    window.reset();
    pump (300);
    activity.reset();
    log ("closed");

    // What the input reached, to see that the flows behind the pop-ups ran.
    std::cout << "random input: done; user presets on disk: "
              << sandbox.userPresets().findChildFiles (juce::File::findFiles, true, "*.tov").size()
              << ", links opened: " << juce::StringArray::fromTokens (sandbox.openedLinks.loadFileAsString(), "\n", {}).size()
              << std::endl;

    const auto problem = check();
    return problem.isEmpty() ? problem : "after the window closed: " + problem;
}

void RandomSession::perform (const InputStep& step)
{
    using Kind = InputStep::Kind;
    // Reads window at each call, so points map through the new window after reopenWindow.
    const auto on = [this] (juce::Point<int> design) { return window->toScreen (design); };

    switch (step.kind)
    {
        case Kind::click: input::click (on (step.at)); break;
        case Kind::rightClick: input::rightClick (on (step.at)); break;
        case Kind::doubleClick: input::doubleClick (on (step.at)); break;
        case Kind::drag: input::drag (on (step.at), on (step.to)); break;

        case Kind::fineDrag:
            xdotool ({ "keydown", "shift" });
            input::drag (on (step.at), on (step.to));
            xdotool ({ "keyup", "shift" });
            break;

        case Kind::wheel:
            input::moveTo (on (step.at));
            // Notches -3 give "click --repeat 3 --delay 30 5": X button 5, the wheel down, three
            // times 30 ms apart.
            xdotool ({ "click", "--repeat", juce::String (std::abs (step.notches)), "--delay", "30", step.notches > 0 ? "4" : "5" });
            pump (60);
            break;

        case Kind::hover:
            input::moveTo (on (step.at));
            pump (100);
            break;

        case Kind::keys: input::key (step.keys); break;

        case Kind::text:
            typeText (step.keys);
            if (step.thenReturn)
                input::key ("Return");
            break;

        case Kind::focus: window->focusKeyboard(); break;

        case Kind::reopenWindow:
            window.reset();
            pump (200);
            openWindow();
            break;

        // A restore before any save only pumps; otherwise it restores the latest save.
        case Kind::saveHostState: savedHostState = plugin.getState(); break;

        case Kind::restoreHostState:
            if (! savedHostState.isEmpty())
                plugin.setState (savedHostState);
            pump (100);
            break;
    }
}

void RandomSession::typeText (const juce::String& text)
{
    // From a file: the text may hold anything, a leading '-' and control characters included.
    sandbox.typedText.replaceWithText (text, false, false, nullptr);
    // Writing the file without header bytes and with line endings left as given makes it hold
    // exactly the text.
    xdotool ({ "type", "--delay", "6", "--file", sandbox.typedText.getFullPathName() });
    pump (100);
}

juce::String RandomSession::check()
{
    for (auto* parameter : plugin.get().getParameters())
    {
        const auto name = parameter->getName (64);
        const auto value = parameter->getValue();
        // A value of 1.2 or NaN is reported here, before its text is asked for.
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "the parameter " + name + " is " + juce::String (value);

        const auto text = parameter->getText (value, 256);
        const auto lower = text.toLowerCase();
        if (text.isEmpty() || lower.contains ("nan") || lower.contains ("inf"))
            return "the parameter " + name + " at " + juce::String (value) + " reads \"" + text + "\"";
    }

    if (activity != nullptr)
    {
        if (! activity->outputStayedFinite())
            return "the plug-in put out a sample that is not finite";

        const auto now = juce::Time::getMillisecondCounter();
        // lastBlocks starts at -1, so the first check always counts as progress and starts the
        // clock.
        if (activity->blocksProcessed() != lastBlocks)
        {
            lastBlocks = activity->blocksProcessed();
            lastAudioProgressMs = now;
        }
        else if (now - lastAudioProgressMs > audioStallMs)
        {
            return "the audio thread has not finished a block for " + juce::String (now - lastAudioProgressMs) + " ms";
        }
    }

    if (window != nullptr && window->pluginWindowBounds().getWidth() < 100)
        return "the plug-in's window is gone (" + window->pluginWindowBounds().toString() + ")";

    // Compared with the snapshot taken at construction, before the plug-in made its folders.
    const auto changes = FileTreeSnapshot (sandbox.root).changesSince (before, RandomSandbox::mayChange);
    if (! changes.isEmpty())
        return "written outside the presets and settings: " + changes.joinIntoString (", ");

    const auto escapes = sandbox.escapesFound();
    // Compared as ordered lists, which escapesFound's fixed walk keeps stable.
    if (escapes != escapesBefore)
        return "a preset name climbed out of the presets: " + escapes.joinIntoString (", ");

    return {};
}
} // namespace kiro::e2e
