#pragma once

#include "support/TemporaryFolder.h"

#include "BinaryData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <optional>
#include <vector>

namespace kiro::test
{
/** Points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime, so
    that settings and preference files land there. */
class ScopedConfigHome
{
public:
    ScopedConfigHome()
    {
        if (const auto* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = std::string (old);

        ::setenv ("XDG_CONFIG_HOME", folder.get().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (previous.has_value())
            ::setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
    }

    juce::File tovrinFolder() const { return folder.get().getChildFile ("Tovrin"); }

private:
    TemporaryFolder folder;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedConfigHome)
};

/** A small processor with three parameters: an automatable float, an
    automatable choice and a float that is not automatable. */
class MinimalProcessor final : public juce::AudioProcessor
{
public:
    MinimalProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          parameters (*this, nullptr, "TEST", makeLayout())
    {
    }

    /** Built as if by the given format's wrapper. */
    static std::unique_ptr<MinimalProcessor> make (WrapperType type)
    {
        setTypeOfNextNewPlugin (type);
        auto processor = std::make_unique<MinimalProcessor>();
        setTypeOfNextNewPlugin (wrapperType_Undefined);
        return processor;
    }

    const juce::String getName() const override                { return "Minimal"; }
    void prepareToPlay (double, int) override                   {}
    void releaseResources() override                            {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                { return 0.0; }
    bool acceptsMidi() const override                           { return false; }
    bool producesMidi() const override                          { return false; }
    juce::AudioProcessorEditor* createEditor() override         { return nullptr; }
    bool hasEditor() const override                             { return false; }
    int getNumPrograms() override                               { return 1; }
    int getCurrentProgram() override                            { return 0; }
    void setCurrentProgram (int) override                       {}
    const juce::String getProgramName (int) override            { return {}; }
    void changeProgramName (int, const juce::String&) override  {}
    void getStateInformation (juce::MemoryBlock&) override      {}
    void setStateInformation (const void*, int) override        {}

    std::atomic<int> uiShortcutsState { 1 };
    juce::AudioProcessorValueTreeState parameters;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-12.0f, 12.0f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B", "C" }, 0));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "meter", 1 }, "Meter",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                                 juce::AudioParameterFloatAttributes().withAutomatable (false)));
        return layout;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalProcessor)
};

/** Paints the plug-in's background art at its design size, so that
    snapshots show the scale menu over what it will really cover. */
inline void paintBackgroundArt (juce::Graphics& g, int width, int height)
{
    const auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    g.fillAll (juce::Colour (0xFF202020));
    g.drawImage (art, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::RectanglePlacement::fillDestination);
}

/** A content editor of the plug-in's design size that records what the
    wrapper editor passes on. */
class RecordingContentEditor final : public juce::AudioProcessorEditor
{
public:
    explicit RecordingContentEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (832, 480); }

    void paint (juce::Graphics& g) override { paintBackgroundArt (g, getWidth(), getHeight()); }

    void setControlHighlight (ParameterControlHighlightInfo info) override { highlightedIndex = info.parameterIndex; }
    int getControlParameterIndex (juce::Component& c) override           { askedAbout = &c; return 7; }
    bool supportsHostMIDIControllerPresence (bool) override               { return true; }

    int highlightedIndex = -1;
    juce::Component* askedAbout = nullptr;
};

/** Keeps Xlib from ending the process on a protocol error. The framework
    installs such a handler only inside its application framework; hosts have
    their own. Without one, the framework's window set-up on a bare X server
    (no window manager) meets an error that Xlib's default handler treats as
    fatal. */
inline void ignoreXErrors()
{
    static const bool installed = []
    {
        // Loads the framework's X library if no window was made yet.
        juce::ignoreUnused (juce::Desktop::getInstance().getDisplays());

        auto* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);

        if (library == nullptr)
            return false;

        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler"));

        if (setErrorHandler == nullptr)
            return false;

        setErrorHandler ([] (void*, void*) { return 0; });
        return true;
    }();

    juce::ignoreUnused (installed);
}

/** A top-level window on the (virtual) display standing in for a host, into
    which tests put the editor. */
class HostWindow final : public juce::Component
{
public:
    /** A following window takes the size its content asks for, like a host that accepts every resize. */
    explicit HostWindow (bool followContentSize = false) : follows (followContentSize)
    {
        ignoreXErrors();
        setOpaque (true);
        setBounds (0, 0, 100, 100);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override { followChild (child); }
    void childrenChanged() override { followChild (getChildComponent (0)); }

private:
    void followChild (juce::Component* child)
    {
        if (follows && child != nullptr && ! child->getBounds().isEmpty())
            setSize (child->getRight(), child->getBottom());
    }

    bool follows;
};
} // namespace kiro::test
