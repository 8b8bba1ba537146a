// The processor's slot records: reference values, difference masks, dirty
// marks and the holds that keep a slot's own restores from dirtying it.

#include "core/KIROAudioProcessor.h"

using kiro::slotIndex;

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
// The bound for the hold captureSlotBase sets; the capture ends the hold itself once it finishes.
constexpr int captureHoldMs = 200;
} // namespace

//==============================================================================
bool KIROAudioProcessor::isSlotDirty (int slot) const noexcept
{
    return slotDirty[slotIndex (slot)].load (relaxed);
}

bool KIROAudioProcessor::hasSlotBase (int slot) const noexcept
{
    return slotHasBase[slotIndex (slot)].load (relaxed);
}

std::uint32_t KIROAudioProcessor::getSlotDiffMask (int slot) const noexcept
{
    return slotDiffMask[slotIndex (slot)].load (relaxed);
}

float KIROAudioProcessor::getSlotBaseValue (int slot, int index) const noexcept
{
    // An out-of-range index is clamped; -1, for example, reads index 0.
    return slotBaseValues[slotIndex (slot)][(size_t) juce::jlimit (0, kiro::numTrackedParameters - 1, index)].load (relaxed);
}

void KIROAudioProcessor::getSlotBaseValues (int slot, std::vector<float>& values)
{
    // The lock keeps the values from being read halfway through a parse or capture running on
    // another thread.
    const juce::ScopedLock lock (stateLock);
    values.resize ((size_t) kiro::numTrackedParameters);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseValues[slotIndex (slot)][i].load (relaxed);
}

juce::String KIROAudioProcessor::getSlotBaseString (int slot)
{
    const juce::ScopedLock lock (stateLock);
    return slotBaseStrings[slotIndex (slot)];
}

juce::String KIROAudioProcessor::getSlotPresetPath (int slot)
{
    const juce::ScopedLock lock (stateLock);
    return slotPresetPaths[slotIndex (slot)];
}

bool KIROAudioProcessor::isDirtyHoldActive() const noexcept
{
    return juce::Time::getMillisecondCounter() < dirtyHoldUntilMs.load (std::memory_order_acquire);
}

//==============================================================================
void KIROAudioProcessor::setSlotPresetPath (int slot, const juce::String& key)
{
    const juce::ScopedLock lock (stateLock);
    slotPresetPaths[slotIndex (slot)] = key;
}

void KIROAudioProcessor::setSlotDirty (int slot, bool dirty) noexcept
{
    const auto s = slotIndex (slot);
    // A clean slot must carry no stale bits, while marking a slot dirty keeps whatever bits are
    // already set.
    if (! dirty)
        slotDiffMask[s].store (0, relaxed);
    slotDirty[s].store (dirty, relaxed);
}

void KIROAudioProcessor::setSlotBaseString (int slot, const juce::String& text)
{
    const juce::ScopedLock lock (stateLock);
    slotBaseStrings[slotIndex (slot)] = text;
    // Called with stateLock already held; the lock is re-entered inside.
    parseSlotBaseString (slot, text);
}

void KIROAudioProcessor::parseSlotBaseString (int slot, const juce::String& text)
{
    const juce::ScopedLock lock (stateLock);
    const auto s = slotIndex (slot);

    kiro::SlotReferenceValues values {};
    // The values are stored even when no base was found, but the listener and recomputeSlotDirty
    // ignore them until the flag is raised.
    const auto hasBase = kiro::parseLenientBaseString (text, values);

    // The listener reads the flag before the values: lower it while they change.
    slotHasBase[s].store (false, relaxed);
    storeReference (s, values);
    slotHasBase[s].store (hasBase, relaxed);
}

void KIROAudioProcessor::storeReference (std::size_t slot, const kiro::SlotReferenceValues& values) noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        slotBaseValues[slot][i].store (values[i], relaxed);
}

void KIROAudioProcessor::captureSlotBase (int slot)
{
    const juce::ScopedLock lock (stateLock);
    const auto s = slotIndex (slot);

    // Changes arriving from other threads meanwhile must not touch the masks;
    // the bound only matters if the capture never finishes.
    holdDirtyTracking (captureHoldMs);

    kiro::SlotReferenceValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        if (const auto* parameter = trackedParameters[i])
            values[i] = kiro::limitToUnit ((double) parameter->getValue());

    storeReference (s, values);
    slotHasBase[s].store (true, relaxed);
    // The live values are now the reference, so nothing differs.
    slotDiffMask[s].store (0, relaxed);
    slotDirty[s].store (false, relaxed);

    // Parsed back so the reference is exactly what a saved state will restore.
    setSlotBaseString (slot, kiro::makeBaseString (values));

    // Ends the hold at once rather than waiting out captureHoldMs.
    dirtyHoldUntilMs.store (0, std::memory_order_release);
}

void KIROAudioProcessor::ensureSlotBase (int slot)
{
    const juce::ScopedLock lock (stateLock);
    const auto s = slotIndex (slot);

    if (slotHasBase[s].load (relaxed))
        return;

    // A stored string is tried first; the live values are captured only if it yields no base.
    if (slotBaseStrings[s].isNotEmpty())
        parseSlotBaseString (slot, slotBaseStrings[s]);

    if (! slotHasBase[s].load (relaxed))
        captureSlotBase (slot);
}

void KIROAudioProcessor::recomputeSlotDirty (int slot)
{
    const auto s = slotIndex (slot);

    // With no reference nothing can differ, so the slot reads clean.
    if (! slotHasBase[s].load (relaxed))
    {
        slotDiffMask[s].store (0, relaxed);
        slotDirty[s].store (false, relaxed);
        return;
    }

    std::uint32_t mask = 0;
    // For example, if only tracked parameters 0 and 3 differ, the mask is 0b1001 and the slot is
    // dirty.
    for (size_t i = 0; i < trackedParameters.size(); ++i)
        if (const auto* parameter = trackedParameters[i])
            if (! kiro::matchesReference (trackedRules[i], parameter->getNormalisableRange(),
                                          parameter->getValue(), slotBaseValues[s][i].load (relaxed)))
                mask |= 1u << i;

    slotDiffMask[s].store (mask, relaxed);

    const auto dirty = mask != 0;
    // The mask is stored either way, but only a change of the mark sends a notification.
    if (slotDirty[s].load (relaxed) == dirty)
        return;

    slotDirty[s].exchange (dirty, relaxed);
    notifySlotStateChanged();
}

std::uint32_t KIROAudioProcessor::holdDirtyTracking (int ms) noexcept
{
    // For example, a counter of 10000 and ms of 300 give a target of 10300; a negative ms counts
    // as 0.
    const auto target = juce::Time::getMillisecondCounter() + (std::uint32_t) juce::jmax (0, ms);
    auto previous = dirtyHoldUntilMs.load (std::memory_order_acquire);

    // The loop only raises the deadline, so a later hold already in place is kept. A failed
    // exchange reloads previous and tries again.
    while (previous < target)
        if (dirtyHoldUntilMs.compare_exchange_weak (previous, target, std::memory_order_acq_rel))
            break;

    return previous;
}

void KIROAudioProcessor::clearDirtyHold() noexcept
{
    dirtyHoldUntilMs.store (0, std::memory_order_release);
}

void KIROAudioProcessor::notifySlotStateChanged() noexcept
{
    // notifyPending stays raised until handleAsyncUpdate lowers it, so only one mark reaches the
    // poller per update.
    if (! notifyPending.exchange (true))
        poller.markPending();
}

//==============================================================================
// Runs on whichever thread set the parameter, the audio thread included: only
// atomics, no lock, no allocation. The message thread's recomputation has the
// last word, so a race with a slot operation here is harmless.
void KIROAudioProcessor::trackedParameterChanged (int index)
{
    const auto now = juce::Time::getMillisecondCounter();

    // During a hold the masks and marks are left alone, but parametersChanged is still raised
    // below.
    if (now >= dirtyHoldUntilMs.load (std::memory_order_acquire))
    {
        const auto s = activeSlotIndex();
        const auto* parameter = trackedParameters[(size_t) index];

        // A slot without a base has nothing to compare against.
        if (parameter != nullptr && slotHasBase[s].load (relaxed))
        {
            const auto i = (size_t) index;
            const auto matches = kiro::matchesReference (trackedRules[i], parameter->getNormalisableRange(),
                                                         parameter->getValue(), slotBaseValues[s][i].load (relaxed));
            const auto bit = 1u << i;

            auto mask = slotDiffMask[s].load (relaxed);
            auto next = mask;
            // The compare-exchange loop moves only this index's bit, so a concurrent change to
            // another parameter's bit is not lost.
            do
            {
                next = matches ? (mask & ~bit) : (mask | bit);
            } while (! slotDiffMask[s].compare_exchange_weak (mask, next, relaxed));

            const auto dirty = next != 0;
            // exchange returns the previous mark, so a notification is sent only when the mark
            // flips.
            if (slotDirty[s].exchange (dirty, relaxed) != dirty)
                notifySlotStateChanged();
        }
    }

    // Raised unconditionally so handleAsyncUpdate recomputes the active slot under stateLock,
    // settling whatever a hold or a race left behind.
    parametersChanged.store (true);
    poller.markPending();
}

void KIROAudioProcessor::handleAsyncUpdate()
{
    // Done under the lock, so the recomputation cannot interleave with a slot operation.
    if (parametersChanged.exchange (false))
    {
        const juce::ScopedLock lock (stateLock);
        recomputeSlotDirty ((int) activeSlotIndex());
    }

    // Sent after the recompute, so one change message also covers a mark that the recompute
    // flipped.
    if (notifyPending.exchange (false))
        sendChangeMessage();
}
