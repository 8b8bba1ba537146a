#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace kiro::integration
{
/** The built .vst3 bundle under test (the folder, not the shared object inside). */
juce::File pluginBundle();

/** The shared object inside the bundle, for talking to its factory directly.
    The environment variable KIRO_VST3_MODULE overrides the built one. */
juce::File pluginModule();

/** The id the VST3 wrapper publishes for a parameter: the hash of its string id,
    kept positive. Hosts store automation under it, so it must stay stable. */
juce::String vst3ParameterId (const juce::String& parameterId);

/** One instance of the plug-in, loaded from the bundle and driven through
    JUCE's VST3 host the way a DAW drives it. Message thread only. */
class HostedPlugin
{
public:
    HostedPlugin();
    ~HostedPlugin();

    /** False when the bundle could not be scanned or instantiated; the reason
        is in getError(). */
    bool isLoaded() const noexcept { return instance != nullptr; }
    const juce::String& getError() const noexcept { return error; }
    juce::AudioPluginInstance& get() const noexcept { return *instance; }

    /** Puts the main buses in the mono or stereo layout and prepares for playback. */
    bool prepare (int numChannels, double sampleRate = 48000.0, int blockSize = 512);

    /** Processes the buffer in place, in blocks of at most the prepared size. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Looks a parameter up by the plug-in's string id, or by its display name. */
    juce::AudioProcessorParameter* parameter (const juce::String& parameterId) const;
    juce::AudioProcessorParameter* parameterNamed (const juce::String& name) const;

    /** Sets a parameter as a host's automation would, by normalised value. */
    void setNormalised (const juce::String& parameterId, float normalisedValue);

    /** Types the text into the host's value entry and sets the result; returns
        the normalised value the plug-in made of the text. */
    float setFromText (const juce::String& parameterId, const juce::String& text);

    /** The plug-in's text for the parameter's current value. */
    juce::String getText (const juce::String& parameterId) const;

    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

private:
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPlugin)
};

/** Fixture with one fresh instance per test; a test fails at once when the
    plug-in cannot be loaded. */
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.isLoaded()) << plugin.getError();
    }

    HostedPlugin plugin;
};

/** Root-mean-square level of a channel range in dBFS, -200 for silence. */
float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int startSample, int numSamples);

/** True when every sample of the buffer is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** A sine in every channel, peak level in dBFS. */
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate, double frequencyHz, float peakDb);
} // namespace kiro::integration
