/*
 * Exercises the processor's two A/B slots: switching, copying and resetting them, their preset
 * keys and stored references, and dirty tracking that compares the live parameters with the active
 * slot's reference. gtest builds a fresh processor for every test, which changes values with
 * setRealValue and reads them back through the slot getters. Some effects arrive later:
 * recomputation after a dirty hold and change broadcasts need the message loop pumped, through
 * settle or pumpMessagesUntil. A dirty hold postpones recomputation until it is cleared or runs
 * out.
 */
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "core/SlotTree.h"
#include "support/MessageLoop.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
// Bit that a threshold difference sets in a slot's diff mask, as the mask checks below expect.
constexpr int thresholdBit = 2;

// Counts change broadcasts, so a test can tell whether an operation notified its listeners at all.
struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class SlotOperations : public ::testing::Test
{
protected:
    // Lets the poller run the asynchronous update and deliver change messages.
    static void settle() { pumpMessages (80); }

    // Slot references hold parameters in the 0 to 1 form, so real values are converted this way
    // before being compared with them.
    float normalised (const char* id, float value)
    {
        return processor.parameterState.getParameter (id)->convertTo0to1 (value);
    }

    // Reads the threshold entry of a slot's stored reference, found by the threshold's position
    // among the tracked parameters.
    float slotThresholdReference (int slot)
    {
        return processor.getSlotBaseValue (slot, kiro::trackedParameterIndex (ids::threshold));
    }

    KIROAudioProcessor processor;
};
} // namespace

// A new processor starts on slot A, with both slots on the Factory/Default key, no reference, no
// dirty mark and equivalent stored states.
TEST_F (SlotOperations, FreshProcessorHoldsTheInitialStateInTwoCleanSlots)
{
    EXPECT_TRUE (processor.isStateA);
    for (const auto slot : { kiro::slotA, kiro::slotB })
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (processor.getSlotPresetPath (slot), "Factory/Default");
        EXPECT_FALSE (processor.hasSlotBase (slot));
        EXPECT_FALSE (processor.isSlotDirty (slot));
        EXPECT_TRUE (processor.getSlotBaseString (slot).isEmpty());
    }

    juce::MemoryBlock a, b;
    ASSERT_TRUE (processor.getSlotState (kiro::slotA, a));
    ASSERT_TRUE (processor.getSlotState (kiro::slotB, b));
    // The blocks are compared as parsed trees, so only their content counts and not their exact
    // bytes.
    EXPECT_TRUE (kiro::readSlotBlock (a).isEquivalentTo (kiro::readSlotBlock (b)));
}

TEST_F (SlotOperations, ListenerTracksTheActiveSlotAgainstItsReference)
{
    // Takes slot A's reference from the current values, so threshold is referenced at its -18
    // default.
    processor.ensureSlotBase (kiro::slotA);

    // -18.04 is 0.04 from the -18 reference and still counts as unchanged, while -18.06 counts as
    // a change, so the comparison tolerance lies between those two distances.
    setRealValue (processor, ids::threshold, -18.04f);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 0u);

    setRealValue (processor, ids::threshold, -18.06f);
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotA));
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 1u << thresholdBit);

    // Returning to the reference value clears both the mark and the mask, because dirtiness is
    // recomputed against the reference rather than latched.
    setRealValue (processor, ids::threshold, -18.0f);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 0u);

    // Bypass plays no part in dirtiness, even after the poller has had time to run.
    setRealValue (processor, ids::bypassOn, 1.0f);
    settle();
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
}

TEST_F (SlotOperations, ChangesDuringAHoldWaitForTheNextRecomputation)
{
    processor.ensureSlotBase (kiro::slotA);
    ChangeCounter changes;
    processor.addChangeListener (&changes);

    // Sixty seconds outlasts the test, so only clearDirtyHold can end this hold.
    processor.holdDirtyTracking (60000);
    setRealValue (processor, ids::threshold, -10.0f);
    EXPECT_TRUE (processor.isDirtyHoldActive());
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 0u);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));

    // Clearing the hold lets the poller's next tick recompute, which must set the threshold bit
    // and broadcast at least one change.
    processor.clearDirtyHold();
    // The recomputation runs on the poller's next tick, which a loaded machine can delay.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.isSlotDirty (kiro::slotA) && changes.count >= 1; }));
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 1u << thresholdBit);
    EXPECT_GE (changes.count, 1);

    processor.removeChangeListener (&changes);
}

TEST_F (SlotOperations, HoldsOnlyEverRise)
{
    // Without an existing hold, a zero request starts nothing and returns 0.
    EXPECT_EQ (processor.holdDirtyTracking (0), 0u);
    EXPECT_FALSE (processor.isDirtyHoldActive());

    // Read before the hold starts, so the hold's end must be at least 5000 ms after it.
    const auto now = juce::Time::getMillisecondCounter();
    processor.holdDirtyTracking (5000);
    // A negative request would end before the running hold, so the returned end stays the later
    // one; holds can be extended but never shortened.
    const auto later = processor.holdDirtyTracking (-5);
    EXPECT_GE (later, now + 5000);
    EXPECT_EQ (processor.holdDirtyTracking (0), later);
    EXPECT_TRUE (processor.isDirtyHoldActive());

    processor.clearDirtyHold();
    EXPECT_FALSE (processor.isDirtyHoldActive());
}

// Slot A is left with threshold -10 and bypass on before the first switch.
TEST_F (SlotOperations, SwitchingMovesBetweenTheSlotsAndKeepsBypass)
{
    setRealValue (processor, ids::threshold, -10.0f);
    setRealValue (processor, ids::bypassOn, 1.0f);

    processor.switchToSlotB();
    EXPECT_FALSE (processor.isStateA);
    EXPECT_FALSE ((bool) processor.parameterState.state[ids::isStateA]);
    // B's stored values replace the live ones, so threshold shows B's -18 default, while bypass
    // stays on because switching does not carry it.
    EXPECT_EQ (realValue (processor, ids::threshold), -18.0f);
    EXPECT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_TRUE (processor.isEngineResetPending());

    // B had no reference: it gets its own stored values and arrives clean.
    EXPECT_TRUE (processor.hasSlotBase (kiro::slotB));
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotB));
    // B's reference is taken from B's own stored threshold, in normalised form.
    EXPECT_FLOAT_EQ (slotThresholdReference (kiro::slotB), normalised (ids::threshold, -18.0f));

    setRealValue (processor, ids::threshold, -5.0f);
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB));

    // A comes back with its -10 and clean, while B's edit to -5 is stored in B, which keeps its
    // dirty mark.
    processor.switchToSlotA();
    EXPECT_TRUE (processor.isStateA);
    EXPECT_EQ (realValue (processor, ids::threshold), -10.0f);
    EXPECT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB)); // the inactive slot keeps its mark

    // B's edited value was saved on leaving B, so entering it again restores -5.
    processor.switchToSlotB();
    EXPECT_EQ (realValue (processor, ids::threshold), -5.0f);
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB));
}

TEST_F (SlotOperations, SwitchingToTheActiveSlotDoesNothing)
{
    processor.switchToSlotB();
    setRealValue (processor, ids::threshold, -7.0f);
    // Lets the earlier switch and edit deliver their messages before the counter is attached, so
    // only the second switch is counted.
    settle();

    ChangeCounter changes;
    processor.addChangeListener (&changes);
    processor.switchToSlotB();
    settle();

    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (realValue (processor, ids::threshold), -7.0f);
    processor.removeChangeListener (&changes);
}

TEST_F (SlotOperations, CopyingCarriesStateKeyMarkAndReference)
{
    // Copying a slot onto itself succeeds and creates no reference.
    EXPECT_TRUE (processor.copySlot (kiro::slotA, kiro::slotA));
    EXPECT_FALSE (processor.hasSlotBase (kiro::slotA));

    processor.ensureSlotBase (kiro::slotA);
    setRealValue (processor, ids::threshold, -10.0f);
    processor.setSlotPresetPath (kiro::slotA, "Factory/Smooth");
    const auto referenceA = slotThresholdReference (kiro::slotA);

    // Copying the active A into B leaves the live values alone but gives B A's preset key, dirty
    // mark and reference.
    ASSERT_TRUE (processor.copySlot (kiro::slotA, kiro::slotB));
    EXPECT_EQ (realValue (processor, ids::threshold), -10.0f);
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "Factory/Smooth");
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB));
    EXPECT_TRUE (processor.hasSlotBase (kiro::slotB));
    EXPECT_EQ (slotThresholdReference (kiro::slotB), referenceA);
    EXPECT_EQ (processor.getSlotBaseString (kiro::slotB), processor.getSlotBaseString (kiro::slotA));

    processor.switchToSlotB();
    EXPECT_EQ (realValue (processor, ids::threshold), -10.0f);
    setRealValue (processor, ids::threshold, -5.0f);
    processor.switchToSlotA();
    setRealValue (processor, ids::threshold, -30.0f);
    processor.requestEngineReset();
    // With the pending reset cleared here, the pending reset seen after the copy must come from
    // the copy itself.
    processor.prepareToPlay (48000.0, 64); // clears the reset request

    // Copying into the active slot loads B's -5 into the live parameters and requests an engine
    // reset.
    ASSERT_TRUE (processor.copySlot (kiro::slotB, kiro::slotA));
    EXPECT_EQ (realValue (processor, ids::threshold), -5.0f);
    EXPECT_TRUE (processor.isEngineResetPending());
    EXPECT_EQ (processor.getSlotBaseString (kiro::slotA), processor.getSlotBaseString (kiro::slotB));
}

TEST_F (SlotOperations, ResettingTheInactiveSlotLeavesTheLiveStateAlone)
{
    setRealValue (processor, ids::threshold, -10.0f);
    processor.switchToSlotB();
    setRealValue (processor, ids::threshold, -5.0f);
    processor.switchToSlotA();
    ASSERT_TRUE (processor.hasSlotBase (kiro::slotB));

    // Resetting the inactive B leaves the live -10 alone, drops B's reference and mark, and
    // restores its default key; B's stored values become defaults, as entering it shows.
    ASSERT_TRUE (processor.resetSlotToDefaults (kiro::slotB));
    EXPECT_EQ (realValue (processor, ids::threshold), -10.0f);
    EXPECT_FALSE (processor.hasSlotBase (kiro::slotB));
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotB));
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "Factory/Default");

    processor.switchToSlotB();
    EXPECT_EQ (realValue (processor, ids::threshold), -18.0f);
}

TEST_F (SlotOperations, ResettingTheActiveSlotAppliesDefaultsAndRebases)
{
    processor.ensureSlotBase (kiro::slotA);
    setRealValue (processor, ids::threshold, -10.0f);
    setRealValue (processor, ids::mix, 0.25f);
    setRealValue (processor, ids::bypassOn, 1.0f);
    processor.setSlotPresetPath (kiro::slotA, "Factory/Smooth");
    ASSERT_TRUE (processor.isSlotDirty (kiro::slotA));

    // Resetting the active slot applies defaults to the live parameters except bypass, which stays
    // on, then takes a new reference so the slot is clean again.
    ASSERT_TRUE (processor.resetSlotToDefaults (kiro::slotA));
    // Lets the poller's update run before clean is checked.
    settle();
    EXPECT_EQ (realValue (processor, ids::threshold), -18.0f);
    EXPECT_EQ (realValue (processor, ids::mix), 1.0f);
    EXPECT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_TRUE (processor.hasSlotBase (kiro::slotA));
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotA), "Factory/Default");
}

TEST_F (SlotOperations, SetSlotInfoFillsGapsInKeyAndReference)
{
    // Arguments are key, dirty flag, has-reference flag and reference values; an empty key falls
    // back to Factory/Default.
    processor.setSlotInfo (kiro::slotB, {}, false, true, { 0.1f, 0.2f, 1.5f, -1.0f, 0.5f });
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "Factory/Default");
    EXPECT_TRUE (processor.hasSlotBase (kiro::slotB));

    std::vector<float> values;
    processor.getSlotBaseValues (kiro::slotB, values);
    // The reference always has 21 entries: missing ones are zero-filled and out-of-range ones
    // clamped, so 1.5 becomes 1.0 and -1.0 becomes 0.0.
    ASSERT_EQ (values.size(), 21u);
    EXPECT_FLOAT_EQ (values[0], 0.1f);
    EXPECT_FLOAT_EQ (values[2], 1.0f);
    EXPECT_FLOAT_EQ (values[3], 0.0f);
    EXPECT_FLOAT_EQ (values[4], 0.5f);
    for (size_t i = 5; i < values.size(); ++i)
        EXPECT_EQ (values[i], 0.0f) << i;

    // Without the reference flag, the reference is dropped even though one was stored, while the
    // dirty flag is kept as given.
    processor.setSlotInfo (kiro::slotB, "Factory/Default", true, false, {});
    EXPECT_FALSE (processor.hasSlotBase (kiro::slotB));
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB));
}

TEST_F (SlotOperations, SetSlotInfoKeepsOnlyKeysOfExistingPresets)
{
    ASSERT_NE (processor.presetLibrary, nullptr);
    const auto userFile = processor.presetLibrary->userFolder.getChildFile ("Slot Info Probe.tov");
    // A file with a minimal root element is enough to make the user key resolvable.
    ASSERT_TRUE (userFile.replaceWithText ("<PARAMETERS_KIRO/>"));

    processor.setSlotInfo (kiro::slotB, "User/Slot Info Probe", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "User/Slot Info Probe");

    ASSERT_TRUE (userFile.deleteFile());
    // Once its file is gone, the user key falls back to Factory/Default, while an existing factory
    // key is kept.
    processor.setSlotInfo (kiro::slotB, "User/Slot Info Probe", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "Factory/Default");

    processor.setSlotInfo (kiro::slotB, "Factory/Smooth", false, false, {});
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "Factory/Smooth");
}

TEST_F (SlotOperations, SlotStatesAreValidatedAndCapturedWithoutSessionProperties)
{
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("STATE"), foreign);
    // Refused here: a block with another root tag, non-XML bytes, an empty block, and a slot tree
    // whose attribute is stored in base64 binary form.
    EXPECT_FALSE (processor.setSlotState (kiro::slotB, foreign));
    EXPECT_FALSE (processor.setSlotState (kiro::slotB, juce::MemoryBlock ("garbage", 7)));
    EXPECT_FALSE (processor.setSlotState (kiro::slotB, {}));
    EXPECT_FALSE (processor.setSlotState (kiro::slotB, toBinaryBlock (*juce::parseXML ("<PARAMETERS_KIRO base64:x=\"99999999.AAAA\"/>"))));

    processor.uiInfoPanelVisible = true;
    setRealValue (processor, ids::bypassOn, 1.0f);

    juce::MemoryBlock before, after;
    ASSERT_TRUE (processor.getSlotState (kiro::slotA, before));
    setRealValue (processor, ids::threshold, -3.0f);
    ASSERT_TRUE (processor.getSlotState (kiro::slotA, after));
    // The captured state reflects the threshold edit made between the two captures.
    EXPECT_NE (before, after);

    // The capture leaves out the active-slot flag and bypass, but it holds the sentinel version
    // and the info-panel flag.
    const auto tree = kiro::readSlotBlock (after);
    EXPECT_FALSE (tree.hasProperty (ids::isStateA));
    EXPECT_FALSE (tree.getChildWithProperty ("id", ids::bypassOn).isValid());
    EXPECT_EQ ((int) tree[ids::filterOffSentinelsVersion], 1);
    EXPECT_TRUE ((bool) tree[ids::uiInfoPanelVisible]);
    EXPECT_EQ ((float) tree.getChildWithProperty ("id", ids::threshold)["value"], -3.0f);

    // Stored into the inactive slot and entered later, it brings its panel state.
    processor.uiInfoPanelVisible = false;
    // Storing into the inactive slot does not apply it; only entering B brings back the panel flag
    // and threshold.
    ASSERT_TRUE (processor.setSlotState (kiro::slotB, after));
    processor.switchToSlotB();
    EXPECT_TRUE (processor.uiInfoPanelVisible);
    EXPECT_EQ (realValue (processor, ids::threshold), -3.0f);
}
