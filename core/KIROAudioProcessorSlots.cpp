// Whole-state slot operations: capturing the live parameters into a slot
// block, applying a block, and switching, copying and resetting slots.

#include "core/KIROAudioProcessor.h"

#include "parameters/ParameterIds.h"
#include "core/SlotTree.h"

using kiro::slotIndex;

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr const char* defaultPresetKey = "Factory/Default";
} // namespace

void KIROAudioProcessor::captureLiveState (juce::MemoryBlock& out)
{
    const juce::ScopedLock lock (stateLock);

    // Works on a copy, so the live tree is untouched. The copy gets the info panel flag and the
    // sentinel version before stripSessionProperties runs on it.
    auto copy = parameterState.copyState();
    copy.setProperty (kiro::ids::uiInfoPanelVisible, uiInfoPanelVisible.load (relaxed), nullptr);
    copy.setProperty (kiro::ids::filterOffSentinelsVersion, 1, nullptr);
    kiro::stripSessionProperties (copy);

    // If the write fails, out is reset to empty.
    if (! kiro::writeTreeToBlock (copy, out))
        out.reset();
}

bool KIROAudioProcessor::getSlotState (int slot, juce::MemoryBlock& out)
{
    const juce::ScopedLock lock (stateLock);

    // Live edits reach the active slot's block only on a switch or a save, so that slot is
    // captured afresh instead.
    if (slotIndex (slot) == activeSlotIndex())
    {
        captureLiveState (out);
    }
    else
    {
        const juce::SpinLock::ScopedLockType blockLock (slotBlockLock);
        out = slotBlocks[slotIndex (slot)];
    }

    return isValidSlotState (out);
}

bool KIROAudioProcessor::isValidSlotState (const juce::MemoryBlock& block) const
{
    return kiro::isValidSlotBlock (block, parameterState.state.getType());
}

bool KIROAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& block)
{
    const juce::ScopedLock lock (stateLock);

    if (! isValidSlotState (block))
        return false;

    // Re-encoded after stripping, so the stored block carries no session properties, whatever the
    // caller passed.
    auto tree = kiro::readSlotBlock (block);
    kiro::stripSessionProperties (tree);

    juce::MemoryBlock fresh;
    if (! kiro::writeTreeToBlock (tree, fresh))
        return false;

    {
        const juce::SpinLock::ScopedLockType blockLock (slotBlockLock);
        slotBlocks[slotIndex (slot)] = fresh;
    }

    // An inactive slot only stores the block; the active slot also applies it and returns the
    // apply's result.
    return slotIndex (slot) == activeSlotIndex() ? applySlotState (fresh) : true;
}

bool KIROAudioProcessor::applySlotState (const juce::MemoryBlock& block)
{
    const juce::ScopedLock lock (stateLock);

    auto tree = kiro::readSlotBlock (block);
    if (! tree.isValid())
        return false;

    kiro::upgradeFilterSentinels (tree);
    kiro::stripSessionProperties (tree);

    // Bypass belongs to the session, not to a slot.
    kiro::carryOverParam (parameterState.copyState(), tree, kiro::ids::bypassOn);

    // The panel flag comes from the slot and defaults to hidden.
    uiInfoPanelVisible.store ((bool) tree.getProperty (kiro::ids::uiInfoPanelVisible, false), relaxed);

    // Moves every parameter and calls the listeners synchronously, this
    // processor's own included.
    parameterState.replaceState (tree);
    // replaceState swaps in the slot's tree, so the active-slot property is set again after it.
    parameterState.state.setProperty (kiro::ids::isStateA, isStateA.load(), nullptr);

    // The audio thread resets the engine at its next non-empty block.
    requestEngineReset();
    return true;
}

void KIROAudioProcessor::switchToSlotA()
{
    switchToSlot (kiro::slotA);
}

void KIROAudioProcessor::switchToSlotB()
{
    switchToSlot (kiro::slotB);
}

void KIROAudioProcessor::switchToSlot (int slot)
{
    const juce::ScopedLock lock (stateLock);

    const auto entering = slotIndex (slot);
    // Switching to the slot that is already active does nothing.
    if (entering == activeSlotIndex())
        return;

    juce::MemoryBlock leavingState;
    captureLiveState (leavingState);

    juce::MemoryBlock enteringState;
    {
        const juce::SpinLock::ScopedLockType blockLock (slotBlockLock);
        // The leaving slot's block becomes its live capture, so the edits made while it was active
        // are kept.
        slotBlocks[1 - entering] = std::move (leavingState);
        enteringState = slotBlocks[entering];
    }

    // Switched before the apply, so its parameter changes are tracked against
    // the slot being entered.
    isStateA = entering == 0;
    applySlotState (enteringState);
    parameterState.state.setProperty (kiro::ids::isStateA, entering == 0, nullptr);

    // A slot entered without a reference gets one, either from its stored string or from the
    // values just applied.
    ensureSlotBase (slot);
    recomputeSlotDirty (slot);
    // Any hold still running is ended, so the listener tracks edits again at once.
    clearDirtyHold();
    notifySlotStateChanged();
}

bool KIROAudioProcessor::copySlot (int from, int to)
{
    const juce::ScopedLock lock (stateLock);

    // Copying onto the same slot counts as success with nothing to do.
    if (slotIndex (from) == slotIndex (to))
        return true;

    juce::MemoryBlock block;
    if (! getSlotState (from, block))
        return false;

    std::vector<float> baseValues;
    getSlotBaseValues (from, baseValues);
    const auto presetPath = getSlotPresetPath (from);
    const auto dirty = isSlotDirty (from);
    const auto hasBase = hasSlotBase (from);

    // When the target is active, setSlotState applies the block, which moves the live parameters
    // before the info below is stored.
    if (! setSlotState (to, block))
        return false;

    setSlotInfo (to, presetPath, dirty, hasBase, baseValues);
    return true;
}

bool KIROAudioProcessor::resetSlotToDefaults (int slot)
{
    const juce::ScopedLock lock (stateLock);

    auto defaults = parameterState.copyState();
    kiro::resetTreeToDefaults (defaults, parameterState);
    kiro::stripSessionProperties (defaults);

    juce::MemoryBlock block;
    if (! kiro::writeTreeToBlock (defaults, block) || ! setSlotState (slot, block))
        return false;

    // The active slot takes the defaults as its reference. An inactive slot has its reference
    // cleared, and ensureSlotBase fills it when the slot is entered.
    if (slotIndex (slot) == activeSlotIndex())
        captureSlotBase (slot);
    else
        setSlotBaseString (slot, {});

    setSlotPresetPath (slot, defaultPresetKey);
    setSlotDirty (slot, false);
    notifySlotStateChanged();
    return true;
}

void KIROAudioProcessor::setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBase,
                                      const std::vector<float>& baseValues)
{
    const juce::ScopedLock lock (stateLock);

    // An empty key falls back to the default key.
    auto path = presetPath.isEmpty() ? juce::String (defaultPresetKey) : presetPath;

    // A key whose preset is gone falls back to the default preset, and if even
    // that file is missing, to a key no folder has.
    if (presetLibrary != nullptr && ! presetLibrary->resolvePresetKey (path).existsAsFile())
    {
        path = defaultPresetKey;
        if (! presetLibrary->resolvePresetKey (path).existsAsFile())
            path = "Default";
    }

    setSlotPresetPath (slot, path);

    // Same rule as setSlotDirty: clearing the mark also clears the mask.
    if (! dirty)
        slotDiffMask[slotIndex (slot)].store (0, relaxed);
    slotDirty[slotIndex (slot)].store (dirty, relaxed);

    if (hasBase)
    {
        kiro::SlotReferenceValues values {};
        // Copies as many values as both sides hold, leaves any missing ones at 0 and clamps each
        // into 0..1 before it is written as the base string.
        for (size_t i = 0; i < values.size() && i < baseValues.size(); ++i)
            values[i] = kiro::limitToUnit ((double) baseValues[i]);

        setSlotBaseString (slot, kiro::makeBaseString (values));
    }
    else
    {
        setSlotBaseString (slot, {});
    }

    notifySlotStateChanged();
}
