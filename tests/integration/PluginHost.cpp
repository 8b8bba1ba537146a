/*
 * Loads the built VST3 bundle through JUCE's VST3 host and drives one instance as a DAW would,
 * with helpers for the tests' signals. The module path comes from an environment override or the
 * build, and the bundle is the first enclosing .vst3 folder. Parameters are found by the wrapper's
 * hashed id, which vst3ParameterId computes. prepare must run before process, because process cuts
 * the buffer into blocks of the prepared size.
 */
#include "PluginHost.h"

#include <cmath>

namespace kiro::integration
{
juce::File pluginModule()
{
    // Lets a run point at another build of the bundle without rebuilding the host.
    const auto overridePath = juce::SystemStats::getEnvironmentVariable ("KIRO_VST3_MODULE", {});
    return juce::File (overridePath.isNotEmpty() ? overridePath : juce::String (KIRO_VST3_MODULE_PATH));
}

juce::File pluginBundle()
{
    // The search walks upward from the module's folder. A module at
    // X.vst3/Contents/x86_64-linux/X.so gives x86_64-linux, then Contents, then X.vst3, which is
    // returned. Reaching the root gives an empty File.
    for (auto folder = pluginModule().getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
        if (folder.hasFileExtension ("vst3"))
            return folder;

    return {};
}

juce::String vst3ParameterId (const juce::String& parameterId)
{
    // hashCode is a signed int. The cast and mask clear the sign bit, so a hash of -5 becomes
    // 0xFFFFFFFB & 0x7FFFFFFF = 2147483643, written in decimal.
    return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu);
}

//==============================================================================
HostedPlugin::HostedPlugin()
{
    const auto bundle = pluginBundle();
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "No VST3 plug-in found in " + bundle.getFullPathName();
        return;
    }

    // Only the first type found in the bundle is used; the rate and block size here hold until
    // prepare is called.
    instance = format.createInstanceFromDescription (*types.getFirst(), 48000.0, 512, error);

    if (instance == nullptr && error.isEmpty())
        error = "The plug-in could not be instantiated";
}

HostedPlugin::~HostedPlugin()
{
    if (instance != nullptr)
        instance->releaseResources();
}

bool HostedPlugin::prepare (int numChannels, double sampleRate, int blockSize)
{
    // A VST3 plug-in takes a new layout only while inactive.
    instance->releaseResources();

    // Any channel count other than 1 gives stereo.
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    // When the layout is refused, the instance stays released and preparedBlockSize keeps its old
    // value.
    if (! instance->setBusesLayout (layout))
        return false;

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    preparedBlockSize = blockSize;
    return true;
}

void HostedPlugin::process (juce::AudioBuffer<float>& buffer)
{
    jassert (preparedBlockSize > 0);
    juce::MidiBuffer midi;

    // For example, 1000 samples at a prepared size of 512 become blocks of 512 and 488. The MIDI
    // buffer is cleared between blocks, so each block starts with no events.
    for (int start = 0; start < buffer.getNumSamples(); start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        instance->processBlock (block, midi);
        midi.clear();
    }
}

//==============================================================================
juce::AudioProcessorParameter* HostedPlugin::parameter (const juce::String& parameterId) const
{
    const auto wanted = vst3ParameterId (parameterId);

    // Only parameters that the host wraps as HostedAudioProcessorParameter carry a host id. The
    // scan is linear and returns the first match.
    for (auto* candidate : instance->getParameters())
        if (const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (candidate))
            if (hosted->getParameterID() == wanted)
                return candidate;

    return nullptr;
}

juce::AudioProcessorParameter* HostedPlugin::parameterNamed (const juce::String& name) const
{
    for (auto* candidate : instance->getParameters())
        if (candidate->getName (1024) == name)
            return candidate;

    return nullptr;
}

void HostedPlugin::setNormalised (const juce::String& parameterId, float normalisedValue)
{
    auto* target = parameter (parameterId);

    if (target == nullptr)
    {
        ADD_FAILURE() << "No parameter " << parameterId;
        return;
    }

    // The begin and end calls bracket the change the way a host's automation write does.
    target->beginChangeGesture();
    target->setValueNotifyingHost (normalisedValue);
    target->endChangeGesture();
}

float HostedPlugin::setFromText (const juce::String& parameterId, const juce::String& text)
{
    const auto* target = parameter (parameterId);

    if (target == nullptr)
    {
        ADD_FAILURE() << "No parameter " << parameterId;
        return 0.0f;
    }

    const auto normalised = target->getValueForText (text);
    setNormalised (parameterId, normalised);
    return normalised;
}

juce::String HostedPlugin::getText (const juce::String& parameterId) const
{
    if (const auto* target = parameter (parameterId))
        return target->getCurrentValueAsText();

    ADD_FAILURE() << "No parameter " << parameterId;
    return {};
}

juce::MemoryBlock HostedPlugin::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostedPlugin::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

//==============================================================================
float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int startSample, int numSamples)
{
    const auto rms = buffer.getRMSLevel (channel, startSample, numSamples);
    // Silence, and any level below -200 dB, reads as -200.
    return rms > 0.0f ? juce::Decibels::gainToDecibels (rms, -200.0f) : -200.0f;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate, double frequencyHz, float peakDb)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    const auto peak = juce::Decibels::decibelsToGain (peakDb);
    const auto phaseStep = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        // The phase comes from the sample index rather than a running sum, starting at 0 and
        // repeating the same value in every channel.
        const auto sample = static_cast<float> (static_cast<double> (peak) * std::sin (phaseStep * i));

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, i, sample);
    }

    return buffer;
}
} // namespace kiro::integration
