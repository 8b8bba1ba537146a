// A second thread stands in for the audio thread: it automates tracked
// parameters and processes blocks while the message thread switches, copies,
// resets, saves and restores slots. Run under ThreadSanitizer by
// scripts/run-tsan.sh; in a normal build it checks that the marks end up
// consistent and nothing deadlocks.

#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
/** Automation and audio on its own thread until stopped. */
class AudioThreadStandIn
{
public:
    explicit AudioThreadStandIn (KIROAudioProcessor& processorToDrive)
        : processor (processorToDrive)
    {
        // Looked up here: the audio thread never searches the tree.
        for (const auto* id : { ids::threshold, ids::mix, ids::releaseMs, ids::outputHpf, ids::mode, ids::bypassOn })
            parameters.push_back (processor.parameterState.getParameter (id));

        thread = std::thread ([this] { run(); });
    }

    ~AudioThreadStandIn() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int getBlocksProcessed() const noexcept { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (11);

        while (running)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    static constexpr int blockSize = 64;

    KIROAudioProcessor& processor;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

TEST (SlotConcurrency, SlotOperationsRaceAutomationWithoutCorruptingTheMarks)
{
    KIROAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    processor.ensureSlotBase (kiro::slotA);
    const auto saved = saveState (processor);

    AudioThreadStandIn audio (processor);

    for (int round = 0; round < 100; ++round)
    {
        processor.switchToSlotB();
        processor.copySlot (kiro::slotB, kiro::slotA);
        processor.switchToSlotA();
        processor.resetSlotToDefaults (round % 2 == 0 ? kiro::slotA : kiro::slotB);
        processor.captureSlotBase (kiro::slotA);
        saveState (processor);
        restoreState (processor, saved);
        processor.setSlotInfo (kiro::slotB, "Factory/Default", round % 3 == 0, true, { 0.5f, 0.5f, 0.5f });
        pumpMessages (2); // the poller's recomputation and change messages
    }

    audio.stop();
    EXPECT_GT (audio.getBlocksProcessed(), 0);

    // Once the automation stops, the message thread's update settles the
    // active slot's mark on the live values.
    processor.parametersChanged = true;
    processor.handleAsyncUpdate();

    const auto active = processor.isStateA ? kiro::slotA : kiro::slotB;
    EXPECT_EQ (processor.isSlotDirty (active), processor.getSlotDiffMask (active) != 0);
    EXPECT_FALSE (processor.isDirtyHoldActive());

    // And the state still round-trips.
    KIROAudioProcessor copy;
    const auto finalState = saveState (processor);
    restoreState (copy, finalState);
    EXPECT_EQ (saveState (copy), finalState);
}

TEST (SlotConcurrency, ListenerRacesReferenceChangesOnTheMessageThread)
{
    KIROAudioProcessor processor;
    AudioThreadStandIn audio (processor);

    for (int round = 0; round < 200; ++round)
    {
        processor.captureSlotBase (kiro::slotA);
        processor.setSlotBaseString (kiro::slotA, round % 2 == 0 ? "threshold=0.2;mix=0.9" : "");
        processor.ensureSlotBase (kiro::slotA);
        processor.holdDirtyTracking (1);
        processor.clearDirtyHold();
        processor.setSlotDirty (kiro::slotA, false);

        const juce::ScopedLock lock (processor.stateLock);
        processor.recomputeSlotDirty (kiro::slotA);
    }

    audio.stop();
    const juce::ScopedLock lock (processor.stateLock);
    processor.recomputeSlotDirty (kiro::slotA);
    EXPECT_EQ (processor.isSlotDirty (kiro::slotA), processor.getSlotDiffMask (kiro::slotA) != 0);
}
