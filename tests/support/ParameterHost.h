/*
 * Wraps the plug-in's parameter layout, or any layout passed in, in a bare processor, so tests can
 * look parameters up by id, set and read them in real units, and take snapshots of the normalised
 * values. The AudioProcessorValueTreeState owns the tree and registers its parameters with this
 * processor. The processor does nothing with audio, programs or state, so tests that need a state
 * round trip use the public parameters member directly.
 */
#pragma once

#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kiro::test
{
/** The plug-in's parameter tree on a bare processor: for code that works on
    the parameters alone and should not touch the disk or start timers. */
class ParameterHost final : public juce::AudioProcessor
{
public:
    // The base class is constructed before any member, so the state can register its parameters
    // with *this. The null undo manager means no changes are recorded for undo.
    explicit ParameterHost (juce::AudioProcessorValueTreeState::ParameterLayout layout = buildParameterLayout())
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          parameters (*this, nullptr, ids::treeType, std::move (layout))
    {
        // The tree carries filterOffSentinelsVersion = 1 from the start, the attribute slotXml
        // writes by default, and copyState copies it along.
        parameters.state.setProperty (ids::filterOffSentinelsVersion, 1, nullptr);
    }

    // The id must exist in the layout; the lookup only asserts on that.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float realValue (const juce::String& id) const
    {
        // A real-unit value read from the atomic the state keeps for the engine, not the
        // normalised position.
        return parameters.getRawParameterValue (id)->load();
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        // Going through the normalised position applies the range's clamping and snapping and
        // notifies listeners, so the stored value can differ from the value passed in.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Every parameter's normalised value, in the host's order. */
    std::vector<float> snapshot() const
    {
        std::vector<float> values;
        for (const auto* parameter : getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // The overrides below do nothing, or return fixed values such as one program, no editor and no
    // tail.
    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Public so tests can reach copyState, replaceState and the raw values directly.
    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterHost)
};
} // namespace kiro::test
