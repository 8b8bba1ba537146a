/*
 * Tests the process-wide state clipboard, which copies one slot of a processor and pastes it into
 * a slot of another. A copy records the slot block together with its preset key, dirty mark and
 * reference values, and a paste puts all of them back while the target keeps its own bypass. The
 * fixture gives the source a clean slot A and a dirty slot B, so a paste shows which slot it came
 * from. Other tests cover empty local clipboards, clamped slot numbers, a blank key becoming the
 * default, the single shared instance, and records that stay whole under concurrent copy and
 * paste.
 */
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "core/SlotTree.h"
#include "editor/StateClipboard.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
// Reads the block as a slot tree and returns the value of the child whose "id" matches; -999 comes
// back when there is no such child, so a missing parameter fails as a wrong number.
float blockValue (const juce::MemoryBlock& block, const char* id)
{
    const auto tree = kiro::readSlotBlock (block);
    return static_cast<float> (tree.getChildWithProperty ("id", id).getProperty ("value", -999.0));
}

float slotValue (KIROAudioProcessor& processor, int slot, const char* id)
{
    juce::MemoryBlock block;
    // EXPECT rather than ASSERT: a failed read is recorded but the block is still parsed.
    EXPECT_TRUE (processor.getSlotState (slot, block));
    return blockValue (block, id);
}

float thresholdReference (KIROAudioProcessor& processor, int slot)
{
    // The slot's stored base value for threshold, which the tests compare against
    // normalisedThreshold, so it is on the 0 to 1 scale.
    return processor.getSlotBaseValue (slot, kiro::trackedParameterIndex (ids::threshold));
}

float normalisedThreshold (KIROAudioProcessor& processor, float db)
{
    // Maps decibels to 0 to 1 through the threshold parameter's own range.
    return processor.parameterState.getParameter (ids::threshold)->convertTo0to1 (db);
}

/** A factory preset other than Default, so that a pasted key is seen to travel. */
juce::String otherFactoryKey()
{
    // The first shipped path other than Default, with ".tov" cut off; if Default is the only one
    // it returns empty, and SourceSlotsAreAsDescribed fails on its "Factory/" assertion.
    for (const auto& shipped : PresetLibrary::shippedPresets())
        if (shipped.shippedPath != "Factory/Default.tov")
            return shipped.shippedPath.upToLastOccurrenceOf (".tov", false, false);
    return {};
}

/** Two instances of the plug-in in one host process. The source's slot A is
    clean at -12 dB with a factory key; its slot B is dirty at -30 dB. */
struct StateClipboardFixture : ::testing::Test
{
    KIROAudioProcessor source;
    KIROAudioProcessor target;
    const juce::String sourceKey = otherFactoryKey();

    StateClipboardFixture()
    {
        // Slot B is set first and given no base, so -30 leaves it dirty; switching back makes A
        // the live slot for the next steps.
        source.switchToSlotB();
        setRealValue (source, ids::threshold, -30.0f);
        source.switchToSlotA();

        setRealValue (source, ids::threshold, -12.0f);
        // Capturing the base after the -12 is set makes -12 A's reference, so A counts as clean.
        source.captureSlotBase (kiro::slotA);
        source.setSlotPresetPath (kiro::slotA, sourceKey);
    }
};
} // namespace

TEST_F (StateClipboardFixture, SourceSlotsAreAsDescribed)
{
    ASSERT_TRUE (sourceKey.startsWith ("Factory/"));
    EXPECT_FALSE (source.isSlotDirty (kiro::slotA));
    EXPECT_TRUE (source.isSlotDirty (kiro::slotB));
    EXPECT_FLOAT_EQ (slotValue (source, kiro::slotB, ids::threshold), -30.0f);
}

TEST_F (StateClipboardFixture, CopyInOneInstancePastesIntoAnotherKeepingItsBypass)
{
    // Bypass is turned on before the paste to show that the paste leaves it alone.
    setRealValue (target, ids::bypassOn, 1.0f);
    ASSERT_TRUE (target.isStateA);

    // Slot B of the source (stored) into the target's active slot A.
    ASSERT_TRUE (kiro::copySlotToClipboard (source, kiro::slotB));
    ASSERT_TRUE (kiro::canPasteClipboard (target));
    ASSERT_TRUE (kiro::pasteClipboardIntoSlot (target, kiro::slotA));

    EXPECT_FLOAT_EQ (realValue (target, ids::threshold), -30.0f);
    EXPECT_FLOAT_EQ (realValue (target, ids::bypassOn), 1.0f);
    EXPECT_TRUE (target.isSlotDirty (kiro::slotA));
    EXPECT_TRUE (target.hasSlotBase (kiro::slotA));
    EXPECT_EQ (target.getSlotPresetPath (kiro::slotA), source.getSlotPresetPath (kiro::slotB));
    EXPECT_EQ (target.getSlotBaseString (kiro::slotA), source.getSlotBaseString (kiro::slotB));
    // Pasting into the active slot leaves an engine reset pending.
    EXPECT_TRUE (target.isEngineResetPending());

    // Slot A of the source (live) into the target's inactive slot B: the live state stays.
    ASSERT_TRUE (kiro::copySlotToClipboard (source, kiro::slotA));
    ASSERT_TRUE (kiro::pasteClipboardIntoSlot (target, kiro::slotB));

    // The target's live threshold is still -30 from the first paste, because slot B is stored, not
    // active.
    EXPECT_FLOAT_EQ (realValue (target, ids::threshold), -30.0f);
    EXPECT_FLOAT_EQ (slotValue (target, kiro::slotB, ids::threshold), -12.0f);
    EXPECT_FALSE (target.isSlotDirty (kiro::slotB));
    EXPECT_EQ (target.getSlotPresetPath (kiro::slotB), sourceKey);
    EXPECT_NEAR (thresholdReference (target, kiro::slotB), normalisedThreshold (target, -12.0f), 1.0e-6f);

    // The clipboard is the module's: a third instance, made later, can paste it too.
    KIROAudioProcessor third;
    // The three-argument form uses the shared clipboard, which still holds the source's slot A, so
    // the third instance gets -12 in slot B.
    EXPECT_TRUE (kiro::pasteClipboardIntoSlot (third, 7));   // clamped to slot B
    EXPECT_FLOAT_EQ (slotValue (third, kiro::slotB, ids::threshold), -12.0f);
}

TEST_F (StateClipboardFixture, FreshClipboardDisablesPasteAndChangesNothing)
{
    // A local clipboard, separate from the shared one, so these checks do not depend on what
    // earlier tests copied.
    StateClipboard fresh;
    EXPECT_TRUE (fresh.getContents().stateBlock.isEmpty());
    EXPECT_FALSE (kiro::canPasteClipboard (target, fresh));

    const auto before = saveState (target);
    EXPECT_FALSE (kiro::pasteClipboardIntoSlot (target, kiro::slotA, fresh));
    EXPECT_FALSE (kiro::pasteClipboardIntoSlot (target, kiro::slotB, fresh));
    // The whole saved state is compared, so a refused paste is shown to change nothing at all.
    EXPECT_EQ (saveState (target), before);

    ASSERT_TRUE (kiro::copySlotToClipboard (source, -3, fresh));   // clamped to slot A
    EXPECT_TRUE (kiro::canPasteClipboard (target, fresh));
    EXPECT_FLOAT_EQ (blockValue (fresh.getContents().stateBlock, ids::threshold), -12.0f);
}

TEST_F (StateClipboardFixture, CopyRecordsTheSlotWithADefaultKeyForABlankOne)
{
    StateClipboard clipboard;
    // A key of spaces only is recorded as "Factory/Default".
    source.setSlotPresetPath (kiro::slotB, "   ");
    ASSERT_TRUE (kiro::copySlotToClipboard (source, kiro::slotB, clipboard));

    const auto contents = clipboard.getContents();
    EXPECT_EQ (contents.presetKey, "Factory/Default");
    EXPECT_TRUE (contents.dirty);
    EXPECT_TRUE (contents.hasReference);
    // One reference value for each tracked parameter.
    ASSERT_EQ (contents.referenceValues.size(), static_cast<std::size_t> (kiro::numTrackedParameters));

    // No session properties travel: the block is a slot block.
    const auto tree = kiro::readSlotBlock (contents.stateBlock);
    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_FALSE (tree.getChildWithProperty ("id", ids::bypassOn).isValid());
    EXPECT_TRUE (source.isValidSlotState (contents.stateBlock));

    // Spaces around a key are trimmed off in the copy.
    source.setSlotPresetPath (kiro::slotA, "  " + sourceKey + " ");
    ASSERT_TRUE (kiro::copySlotToClipboard (source, kiro::slotA, clipboard));
    EXPECT_EQ (clipboard.getContents().presetKey, sourceKey);
    EXPECT_FALSE (clipboard.getContents().dirty);
}

TEST (StateClipboard, OneRecordForTheWholeProcess)
{
    StateClipboard* fromOtherThread = nullptr;
    // The address taken on another thread equals this thread's, so both threads reach one
    // instance.
    std::thread ([&] { fromOtherThread = &getStateClipboard(); }).join();
    EXPECT_EQ (&getStateClipboard(), fromOtherThread);
}

TEST_F (StateClipboardFixture, CopyAndPasteFromTwoThreadsKeepEachRecordWhole)
{
    // One thread copies the source's slots in turn; another pastes into the
    // target's slot B and copies that back. Whatever interleaving happens,
    // every paste must bring one slot's block together with that slot's own
    // mark and references.
    StateClipboard clipboard;
    // The clipboard is filled before the threads start, so the paster's first canPaste check
    // cannot fail for lack of contents.
    ASSERT_TRUE (kiro::copySlotToClipboard (source, kiro::slotA, clipboard));

    // The two references a whole paste can bring: the clean slot A's, normalised from -12, and
    // whatever dirty slot B holds.
    const auto cleanReference = normalisedThreshold (target, -12.0f);
    const auto dirtyReference = thresholdReference (source, kiro::slotB);
    constexpr int rounds = 300;
    std::atomic<int> mismatches { 0 };
    std::atomic<int> failedOperations { 0 };

    std::thread copier ([&]
    {
        for (int i = 0; i < rounds; ++i)
            if (! kiro::copySlotToClipboard (source, i % 2, clipboard))
                ++failedOperations;
    });

    std::thread paster ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            // A refused check or paste counts as a failure and skips the checks for that round.
            if (! kiro::canPasteClipboard (target, clipboard) || ! kiro::pasteClipboardIntoSlot (target, kiro::slotB, clipboard))
            {
                ++failedOperations;
                continue;
            }

            const auto threshold = slotValue (target, kiro::slotB, ids::threshold);
            const auto dirty = target.isSlotDirty (kiro::slotB);
            const auto reference = thresholdReference (target, kiro::slotB);
            // A paste is whole when value, dirty mark and reference all match slot A, or all match
            // slot B; a mix of the two counts as a mismatch.
            const bool clean = juce::approximatelyEqual (threshold, -12.0f) && ! dirty && std::abs (reference - cleanReference) < 1.0e-6f;
            const bool modified = juce::approximatelyEqual (threshold, -30.0f) && dirty && std::abs (reference - dirtyReference) < 1.0e-6f;

            if (! (clean || modified))
                ++mismatches;

            // Every fifth round copies the target's slot B back in, so the clipboard also gets
            // records from a second processor while the copier is running.
            if (i % 5 == 0 && ! kiro::copySlotToClipboard (target, kiro::slotB, clipboard))
                ++failedOperations;
        }
    });

    copier.join();
    paster.join();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_EQ (failedOperations.load(), 0);
}
