#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class KIROAudioProcessor;

/** The state that "Copy state" takes from a slot and "Paste state" puts into
    one: a slot block with the slot's preset key, dirty mark and reference
    values. There is one for the whole plug-in module, so that a state copied
    in one instance can be pasted into another instance in the same host
    process; it outlives every editor and processor and is never cleared.

    Lock order: the clipboard's lock may be held while a processor's
    stateLock is taken, never the other way round. */
class StateClipboard
{
public:
    struct Contents
    {
        /** The parameter tree in the framework's compact XML-to-bytes form. */
        juce::MemoryBlock stateBlock;
        juce::String presetKey;
        bool dirty = false;
        bool hasReference = false;
        /** The 21 normalised reference values, in tracked-parameter order. */
        std::vector<float> referenceValues;
    };

    /** A fresh, empty clipboard. The plug-in uses only getStateClipboard()'s;
        tests build their own to start from nothing. */
    StateClipboard() = default;

    Contents getContents() const;
    juce::MemoryBlock getStateBlock() const;

    /** Copies a slot's state and record as one: the lock is held while the
        processor's stateLock is taken. False, with the contents unchanged,
        when the slot's state cannot be read. */
    bool copyFromSlot (KIROAudioProcessor& processor, int slot);

private:
    mutable juce::CriticalSection lock;
    Contents contents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateClipboard)
};

/** The module's one clipboard, made on first use (thread-safe) and destroyed
    when the module unloads. */
StateClipboard& getStateClipboard();

namespace kiro
{
/** Copies a slot (0 = A, anything else clamped to 0..1) into the clipboard: the
    live state for the active slot, its stored block otherwise. False, with the
    clipboard unchanged, when the slot's state cannot be read. */
bool copySlotToClipboard (KIROAudioProcessor& processor, int slot, StateClipboard& clipboard = getStateClipboard());

/** Whether the clipboard holds a block the processor would take as a slot
    state. Decides "Paste state"'s enabled look. */
bool canPasteClipboard (KIROAudioProcessor& processor, const StateClipboard& clipboard = getStateClipboard());

/** Reproduces the copied slot in a slot of this processor: parameters (applied
    live when the slot is active; bypass is never part of it), preset key
    (falling back as the processor's slot info does), dirty mark and reference
    values. False, with nothing changed, when the clipboard is empty or invalid. */
bool pasteClipboardIntoSlot (KIROAudioProcessor& processor, int slot, const StateClipboard& clipboard = getStateClipboard());
} // namespace kiro
