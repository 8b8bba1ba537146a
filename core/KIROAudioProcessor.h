#pragma once

#include "core/MessageThreadPoller.h"
#include "core/PresetLibrary.h"
#include "engine/AnalogDrift.h"
#include "engine/CompressorEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class KIROAudioProcessor final : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 public juce::AsyncUpdater,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    KIROAudioProcessor();
    ~KIROAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override { return "KIRO"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // One program; it has a name because validators refuse a nameless one.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    void requestEngineReset() noexcept { engineResetRequested.store (true); }
    bool isV3Enabled() const noexcept { return v3Enabled.load (std::memory_order_relaxed); }
    bool setV3Enabled (bool enabled) noexcept;
    juce::String getAutoGainDebugText() const;

    float getOutputLevelDb (int channel) const noexcept;
    float getGainReductionDb (int channel) const noexcept;
    std::uint32_t getMeterUpdateCounter() const noexcept;

    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load (std::memory_order_relaxed); }
    bool isEngineResetPending() const noexcept { return engineResetRequested.load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameterState;

    Tovrin::rt::MessageThreadPoller poller;

    juce::CriticalSection stateLock;
    std::atomic<bool> isStateA { true };
    std::atomic<int> uiShortcutsState { 1 };
    std::atomic<bool> uiInfoPanelVisible { false };
    std::atomic<bool> notifyPending { false };
    std::atomic<bool> engineResetRequested { false };

    std::unique_ptr<PresetLibrary> presetLibrary;
    std::unique_ptr<CompressorEngine> engine;
    AnalogDrift analogDrift;

private:
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<bool> v3Enabled { false };
    std::atomic<float>* dualMonoValue = nullptr;
    std::atomic<float>* driveValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KIROAudioProcessor)
};
