// The host's saved state: both slots with their preset keys, reference values
// and dirty marks, the active slot, the shortcut switch and bypass.

#include "core/KIROAudioProcessor.h"

#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"
#include "core/SafeXml.h"
#include "core/SavedStateReader.h"

namespace
{
constexpr const char* stateTag = "KiroState";
constexpr int restoreHoldMs = 300;

const char* flag (bool on) noexcept
{
    return on ? "1" : "0";
}

/** The C library's decimal reading (leading blanks, optional sign, digits, 0
    when there are none), reduced to what matters: whether it is non-zero. */
bool isNonZeroInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '+' || *p == '-')
        ++p;

    for (; p.isDigit(); ++p)
        if (*p != '0')
            return true;

    return false;
}
} // namespace

bool KIROAudioProcessor::isBypassRawValueOn() const
{
    const auto* bypass = parameterState.getRawParameterValue (kiro::ids::bypassOn);
    return bypass != nullptr && kiro::isToggleOn (bypass->load());
}

void KIROAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);

    juce::XmlElement state (stateTag);
    state.setAttribute ("isStateA", flag (isStateA.load()));
    state.setAttribute ("uiShortcutsEnabled", flag ((uiShortcutsState.load() & 1) != 0));
    state.setAttribute ("globalBypassOn", flag (isBypassRawValueOn()));
    state.setAttribute ("presetAPath", slotPresetPaths[0]);
    state.setAttribute ("presetBPath", slotPresetPaths[1]);
    state.setAttribute ("presetA", slotPresetPaths[0]);
    state.setAttribute ("presetB", slotPresetPaths[1]);
    state.setAttribute ("dirtyA", flag (slotDirty[0].load()));
    state.setAttribute ("dirtyB", flag (slotDirty[1].load()));
    state.setAttribute ("baseA", slotBaseStrings[0]);
    state.setAttribute ("baseB", slotBaseStrings[1]);

    // The active slot's block is refreshed so that it holds the live values.
    juce::MemoryBlock live;
    captureLiveState (live);

    {
        const juce::SpinLock::ScopedLockType blockLock (slotBlockLock);
        slotBlocks[activeSlotIndex()] = std::move (live);
        state.createNewChildElement ("STATE_A")->addTextElement (slotBlocks[0].toBase64Encoding());
        state.createNewChildElement ("STATE_B")->addTextElement (slotBlocks[1].toBase64Encoding());
    }

    copyXmlToBinary (state, destData);
}

void KIROAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Whatever the host hands us, nothing may escape into the host.
    try
    {
        restoreState (data, sizeInBytes);
    }
    catch (...)
    {
    }
}

void KIROAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);

    if (sizeInBytes <= 0)
        return;

    const auto xml = kiro::parseUntrustedXmlBlock (data, (size_t) sizeInBytes);
    if (xml == nullptr || xml->getTagName() != stateTag)
        return;

    // Everything is read and checked before anything changes.
    std::array<kiro::RestoredSlot, 2> records { kiro::readRestoredSlot (*xml, "A", parameterState),
                                                kiro::readRestoredSlot (*xml, "B", parameterState) };

    if (! records[0].valid && ! records[1].valid)
        return;

    auto active = xml->getBoolAttribute ("isStateA", true) ? 0 : 1;
    if (! records[(size_t) active].valid)
        active = 1 - active;

    if (! records[1 - (size_t) active].valid)
        records[1 - (size_t) active] = records[(size_t) active];

    const auto bypass = xml->getBoolAttribute ("globalBypassOn", isBypassRawValueOn());
    const auto shortcutsOn = ! xml->hasAttribute ("uiShortcutsEnabled")
                             || isNonZeroInteger (xml->getStringAttribute ("uiShortcutsEnabled"));

    // Now commit. The hold keeps the listener off the masks and marks until
    // they are set below.
    holdDirtyTracking (restoreHoldMs);

    const auto activeBlock = records[(size_t) active].block;
    {
        const juce::SpinLock::ScopedLockType blockLock (slotBlockLock);
        slotBlocks[0].swapWith (records[0].block);
        slotBlocks[1].swapWith (records[1].block);
    }

    isStateA = active == 0;
    applySlotState (activeBlock);

    for (size_t s = 0; s < records.size(); ++s)
    {
        setSlotPresetPath ((int) s, records[s].presetPath);
        setSlotBaseString ((int) s, records[s].baseString);
        slotDirty[s].store (records[s].dirty);
        slotDiffMask[s].store (records[s].diffMask);
    }

    // A switch read from the shortcut preference file wins over the saved one.
    auto shortcuts = uiShortcutsState.load();
    while ((shortcuts & 2) == 0 && ! uiShortcutsState.compare_exchange_weak (shortcuts, shortcutsOn ? 1 : 0))
    {
    }

    if (auto* bypassParameter = parameterState.getParameter (kiro::ids::bypassOn))
        bypassParameter->setValueNotifyingHost (bypass ? 1.0f : 0.0f);

    parameterState.state.setProperty (kiro::ids::isStateA, active == 0, nullptr);

    recomputeSlotDirty (active);
    clearDirtyHold();
    notifySlotStateChanged();
}
