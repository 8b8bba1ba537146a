/*
 * Declares a processor that holds two parameter slots, A and B. For each slot it keeps a stored
 * state block, a preset key, a reference string with its parsed values, a difference mask and a
 * dirty mark. The live parameters belong to the active slot named by isStateA; the other slot
 * exists only as its block. Tracked-parameter listeners update the active slot's mask and mark
 * from any thread using atomics alone. On the message thread, the poller and handleAsyncUpdate
 * recompute the mask under stateLock and send change messages.
 */
#pragma once

#include "core/DirtyComparison.h"
#include "core/KiroSlot.h"
#include "core/MessageThreadPoller.h"
#include "core/PresetLibrary.h"
#include "core/SlotBaseString.h"
#include "engine/AnalogDrift.h"
#include "engine/CompressorEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// Also a ChangeBroadcaster: handleAsyncUpdate sends its change message whenever
// notifySlotStateChanged has been called.
class KIROAudioProcessor final : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 public juce::AsyncUpdater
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

    //==============================================================================
    void requestEngineReset() noexcept { engineResetRequested.store (true); }
    bool isV3Enabled() const noexcept { return v3Enabled.load (std::memory_order_relaxed); }
    // Only stores the switch for the audio thread to pick up, and returns the value it was given.
    bool setV3Enabled (bool enabled) noexcept;
    juce::String getAutoGainDebugText() const;

    float getOutputLevelDb (int channel) const noexcept;
    float getGainReductionDb (int channel) const noexcept;
    std::uint32_t getMeterUpdateCounter() const noexcept;

    // 0 while unprepared; otherwise the prepared block size, which is at least 1.
    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load (std::memory_order_relaxed); }
    // Stays true from a request until the next non-empty block or the next prepareToPlay.
    bool isEngineResetPending() const noexcept { return engineResetRequested.load(); }

    //==============================================================================
    // Slot record queries: any thread, lock-free unless noted.
    bool isSlotDirty (int slot) const noexcept;
    // True once a reference has been parsed or captured for the slot.
    bool hasSlotBase (int slot) const noexcept;
    // Only meaningful while the slot has a base; without one it reads 0.
    std::uint32_t getSlotDiffMask (int slot) const noexcept;
    float getSlotBaseValue (int slot, int index) const noexcept;
    void getSlotBaseValues (int slot, std::vector<float>& values);   // under stateLock
    juce::String getSlotBaseString (int slot);                        // under stateLock
    juce::String getSlotPresetPath (int slot);                        // under stateLock
    bool isDirtyHoldActive() const noexcept;

    // Slot record commands: message thread or the host's state thread.
    void setSlotPresetPath (int slot, const juce::String& key);
    // Clearing the mark also clears the mask; setting it leaves the mask as it is.
    void setSlotDirty (int slot, bool dirty) noexcept;
    // Stores the text and parses it into the slot's reference values.
    void setSlotBaseString (int slot, const juce::String& text);
    void parseSlotBaseString (int slot, const juce::String& text);
    void captureSlotBase (int slot);
    // Does nothing if a base exists. Otherwise it parses the stored string, and if that yields no
    // base it captures the live values.
    void ensureSlotBase (int slot);
    void recomputeSlotDirty (int slot);          // callers hold stateLock
    // Moves the hold deadline forward and never back, and returns the deadline seen before the
    // call.
    std::uint32_t holdDirtyTracking (int ms) noexcept;
    void clearDirtyHold() noexcept;
    // Only the first call since the last handleAsyncUpdate marks the poller; later ones share that
    // pending update.
    void notifySlotStateChanged() noexcept;

    // Whole-state slot operations; each takes stateLock.
    void captureLiveState (juce::MemoryBlock& out);
    // The active slot is captured live and the other is copied from its block. Returns whether the
    // result is a valid slot block.
    bool getSlotState (int slot, juce::MemoryBlock& out);
    bool isValidSlotState (const juce::MemoryBlock& block) const;
    // Stores a copy stripped of session properties, and also applies it when the slot is active.
    bool setSlotState (int slot, const juce::MemoryBlock& block);
    bool applySlotState (const juce::MemoryBlock& block);
    void switchToSlotA();
    void switchToSlotB();
    // Copies the block, preset key, dirty mark and reference. Copying a slot onto itself succeeds
    // and changes nothing.
    bool copySlot (int from, int to);
    bool resetSlotToDefaults (int slot);
    void setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBase, const std::vector<float>& baseValues);

    //==============================================================================
    juce::AudioProcessorValueTreeState parameterState;

    /** Per slot, bit i set while tracked parameter i differs from the reference. */
    std::array<std::atomic<std::uint32_t>, 2> slotDiffMask {};
    // Raised by every tracked parameter change; handleAsyncUpdate lowers it and recomputes the
    // active slot's mask.
    std::atomic<bool> parametersChanged { false };

    Tovrin::rt::MessageThreadPoller poller;

    // Re-entrant, which the slot operations need because they call each other while holding it;
    // for example, switchToSlot runs applySlotState and ensureSlotBase under the same lock.
    juce::CriticalSection stateLock;
    // True while slot A is active; also mirrored into the tree's isStateA property.
    std::atomic<bool> isStateA { true };
    // Bit 0 is the shortcut switch that is saved with the state. While bit 1 is set, a restore
    // leaves the value alone.
    std::atomic<int> uiShortcutsState { 1 };
    std::array<std::atomic<bool>, 2> slotDirty {};
    std::atomic<bool> uiInfoPanelVisible { false };
    // Raised by notifySlotStateChanged and held until handleAsyncUpdate sends the change message.
    std::atomic<bool> notifyPending { false };
    // Set from any thread by requestEngineReset and consumed by the next non-empty processBlock;
    // prepareToPlay lowers it.
    std::atomic<bool> engineResetRequested { false };

    std::unique_ptr<PresetLibrary> presetLibrary;
    std::unique_ptr<CompressorEngine> engine;
    AnalogDrift analogDrift;

private:
    // 0 for slot A, 1 for slot B.
    std::size_t activeSlotIndex() const noexcept { return isStateA.load (std::memory_order_relaxed) ? 0 : 1; }
    void switchToSlot (int slot);
    void restoreState (const void* data, int sizeInBytes);
    bool isBypassRawValueOn() const;
    void storeReference (std::size_t slot, const kiro::SlotReferenceValues& values) noexcept;

    // Slot blocks are read and written only under slotBlockLock; the preset
    // paths and base strings only under stateLock. The reference values are
    // atomics because the parameter listener reads them on any thread.
    std::array<juce::MemoryBlock, 2> slotBlocks;
    // Held only around copies, moves, swaps and encodings of slotBlocks.
    juce::SpinLock slotBlockLock;
    // Both slots start on the factory default key.
    std::array<juce::String, 2> slotPresetPaths { "Factory/Default", "Factory/Default" };
    std::array<juce::String, 2> slotBaseStrings;
    std::array<juce::String, kiro::numTrackedParameters> trackedParameterIds;

    /** Hears one tracked parameter and passes on its index: hosts move
        parameters on the audio thread, where a look-up by id has no place. */
    struct TrackedParameterListener final : juce::AudioProcessorValueTreeState::Listener
    {
        KIROAudioProcessor* owner = nullptr;
        int index = 0;

        void parameterChanged (const juce::String&, float) override { owner->trackedParameterChanged (index); }
    };

    void trackedParameterChanged (int index);
    // These live inside the processor at fixed addresses. The parameter tree holds pointers to
    // them from construction until the destructor removes them.
    std::array<TrackedParameterListener, kiro::numTrackedParameters> trackedListeners;
    std::array<juce::RangedAudioParameter*, kiro::numTrackedParameters> trackedParameters {};
    std::array<kiro::DirtyRule, kiro::numTrackedParameters> trackedRules {};
    // Per slot and tracked index, the reference values in normalised 0..1 form.
    std::array<std::array<std::atomic<float>, kiro::numTrackedParameters>, 2> slotBaseValues {};
    // The listener reads this before the reference values; parseSlotBaseString lowers it while the
    // values change.
    std::array<std::atomic<bool>, 2> slotHasBase {};
    // A millisecond-counter deadline until which the listener leaves masks and marks alone; 0
    // means no hold.
    std::atomic<std::uint32_t> dirtyHoldUntilMs { 0 };

    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<bool> v3Enabled { false };
    std::atomic<float>* dualMonoValue = nullptr;
    std::atomic<float>* driveValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KIROAudioProcessor)
};
