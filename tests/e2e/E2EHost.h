#pragma once

#include "PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace kiro::e2e
{
/** Runs the host's message loop for that long. */
void pump (int milliseconds);

/** Runs the message loop until the condition holds (true) or the time is up
    (false). Everything a test waits for goes through here: no fixed sleeps. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

/** A place in the plug-in's window given in its design pixels (832 x 480). */
juce::Point<int> designPointOf (const char* layoutName, juce::Point<int> offsetInside = {});

/** Real input through the X server, as a user's mouse and keyboard give it. */
namespace input
{
    void moveTo (juce::Point<int> screen);
    void click (juce::Point<int> screen);
    void rightClick (juce::Point<int> screen);
    void doubleClick (juce::Point<int> screen);
    void drag (juce::Point<int> from, juce::Point<int> to);
    /** Key names as xdotool knows them: "b", "shift+Right", "Return" ... */
    void key (const juce::String& keys);
    void type (const juce::String& text);
    void focus (unsigned long window);
    /** Keys go to the window under the mouse, as on a display without a window manager. */
    void focusFollowsMouse();
} // namespace input

/** Reads the X server's own view: the windows and the pixels on screen. */
namespace screen
{
    juce::Rectangle<int> windowBounds (unsigned long window);
    /** The deepest mapped window below the given one: the plug-in's own. */
    unsigned long deepestChild (unsigned long window);
    juce::Image capture (juce::Rectangle<int> area);
    /** Writes build/tests/snapshots/e2e/<name>.png and returns that file. */
    juce::File save (const juce::Image& image, const juce::String& name);
} // namespace screen

/** A top-level window of the host with the plug-in's view in it. The window
    follows every size the plug-in asks for, unless it refuses: then it puts
    the view back to the size it had and remembers what was asked. */
class PluginWindow final : public juce::Component,
                           private juce::ComponentListener
{
public:
    PluginWindow (integration::HostedPlugin& plugin, juce::Point<int> topLeftOnScreen, bool refuseResizes = false);
    ~PluginWindow() override;

    juce::AudioProcessorEditor& getView() const noexcept { return *view; }

    /** The plug-in's own X window and its size as the X server has it. */
    unsigned long pluginWindow() const;
    juce::Rectangle<int> pluginWindowBounds() const;

    /** The view's current size as a scale of the design size. */
    float scale() const noexcept;

    /** Screen position of a design-pixel point of the plug-in at its current scale. */
    juce::Point<int> toScreen (juce::Point<int> designPoint) const;

    void clickAt (juce::Point<int> designPoint) const { input::click (toScreen (designPoint)); }
    void click (const char* layoutName) const { clickAt (designPointOf (layoutName)); }

    /** Gives the plug-in's window the keyboard focus, the way a click would. */
    void focusKeyboard() const;

    juce::Image capture() const;

    const std::vector<juce::Rectangle<int>>& getRefusedSizes() const noexcept { return refusedSizes; }

    void childBoundsChanged (juce::Component* child) override;

private:
    void componentMovedOrResized (juce::Component& embedded, bool wasMoved, bool wasResized) override;

    std::unique_ptr<juce::AudioProcessorEditor> view;
    bool refusing = false;
    bool restoring = false;
    juce::Rectangle<int> allowedBounds;
    std::vector<juce::Rectangle<int>> refusedSizes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)
};

/** A per-test configuration folder: the plug-in's settings, preference and
    presets all live below it. Points XDG_CONFIG_HOME at it for the test. */
class ConfigFolder
{
public:
    ConfigFolder();
    ~ConfigFolder();

    juce::File makerFolder() const { return folder.getChildFile ("Tovrin"); }
    juce::File settingsFile() const { return makerFolder().getChildFile ("Rescale-KIRO.settings"); }
    juce::File preferenceFile() const { return makerFolder().getChildFile ("Rescale-KIRO-Shortcuts.pref"); }

private:
    juce::File folder;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ConfigFolder)
};

/** The "percent" value the settings file holds, or -1 without a file or value. */
int storedPercent (const juce::File& settingsFile);
void writeStoredPercent (const juce::File& settingsFile, int percent);
} // namespace kiro::e2e
