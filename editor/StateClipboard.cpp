#include "editor/StateClipboard.h"

#include "core/KIROAudioProcessor.h"

#include <utility>

namespace
{
int clampSlot (int slot) noexcept
{
    return juce::jlimit (0, 1, slot);
}

juce::String keyOrFactoryDefault (const juce::String& key)
{
    const auto trimmed = key.trim();
    return trimmed.isNotEmpty() ? trimmed : juce::String ("Factory/Default");
}
} // namespace

StateClipboard::Contents StateClipboard::getContents() const
{
    const juce::ScopedLock sl (lock);
    return contents;
}

juce::MemoryBlock StateClipboard::getStateBlock() const
{
    const juce::ScopedLock sl (lock);
    return contents.stateBlock;
}

bool StateClipboard::copyFromSlot (KIROAudioProcessor& processor, int slot)
{
    const juce::ScopedLock sl (lock);
    // One stateLock section, so that the block, key, mark and reference
    // values all describe the slot at the same moment.
    const juce::ScopedLock stateSl (processor.stateLock);

    Contents copied;

    if (! processor.getSlotState (slot, copied.stateBlock))
        return false;

    copied.presetKey = keyOrFactoryDefault (processor.getSlotPresetPath (slot));
    copied.dirty = processor.isSlotDirty (slot);
    copied.hasReference = processor.hasSlotBase (slot);
    processor.getSlotBaseValues (slot, copied.referenceValues);

    contents = std::move (copied);
    return true;
}

StateClipboard& getStateClipboard()
{
    // Process-wide on purpose: a state copied in one instance of the plug-in
    // can be pasted into another instance loaded in the same host process.
    static StateClipboard clipboard;
    return clipboard;
}

namespace kiro
{
bool copySlotToClipboard (KIROAudioProcessor& processor, int slot, StateClipboard& clipboard)
{
    return clipboard.copyFromSlot (processor, clampSlot (slot));
}

bool canPasteClipboard (KIROAudioProcessor& processor, const StateClipboard& clipboard)
{
    // The clipboard's lock is released before stateLock is taken.
    const auto block = clipboard.getStateBlock();

    if (block.isEmpty())
        return false;

    const juce::ScopedLock sl (processor.stateLock);
    return processor.isValidSlotState (block);
}

bool pasteClipboardIntoSlot (KIROAudioProcessor& processor, int slot, const StateClipboard& clipboard)
{
    const auto s = clampSlot (slot);
    const auto copied = clipboard.getContents();

    if (copied.stateBlock.isEmpty())
        return false;

    const juce::ScopedLock sl (processor.stateLock);

    if (! processor.isValidSlotState (copied.stateBlock))
        return false;

    if (! processor.setSlotState (s, copied.stateBlock))
        return false;

    processor.setSlotInfo (s, keyOrFactoryDefault (copied.presetKey), copied.dirty, copied.hasReference,
                           copied.referenceValues);
    return true;
}
} // namespace kiro
