/*
 * Reads one A/B slot out of a saved KiroState element without changing anything. readRestoredSlot
 * finds the STATE_ child by exact tag, and readSlotTree passes its text through a fixed chain of
 * steps. These are decodeSlotBlockText, the bounded XML-block parser, validatePresetXml, the
 * filter upgrade, fillMissingParams with bypassOn excluded, and stripSessionProperties. Any
 * refusal along the way leaves the record invalid. A valid tree is written back into the record's
 * block, and its tracked values become the slot values that the base string and the difference
 * mask are measured against.
 */
#include "core/SavedStateReader.h"

#include "core/DirtyComparison.h"
#include "parameters/ParameterIds.h"
#include "core/PresetXml.h"
#include "core/SafeXml.h"
#include "core/SlotBaseString.h"
#include "core/SlotTree.h"

namespace kiro
{
namespace
{
    const juce::XmlElement* findChildWithExactTag (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }

    double firstParamValue (const juce::ValueTree& tree, const juce::String& id)
    {
        // The first child with this id wins; an absent id reads as 0.0.
        for (const auto& child : tree)
            if (child["id"].toString() == id)
                return (double) child["value"];

        return 0.0;
    }

    /** The tree of a STATE_ child, ready to be stored as a slot block;
        invalid when any step refuses it. */
    juce::ValueTree readSlotTree (const juce::XmlElement& child, const juce::AudioProcessorValueTreeState& parameters)
    {
        juce::MemoryBlock block;
        if (! decodeSlotBlockText (child.getAllSubText(), block))
            return {};

        const auto xml = parseUntrustedXmlBlock (block.getData(), block.getSize());
        if (xml == nullptr || ! validatePresetXml (*xml, parameters))
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);
        upgradeFilterSentinels (tree);

        if (! fillMissingParams (tree, parameters, { ids::bypassOn }))
            return {};

        stripSessionProperties (tree);
        return tree;
    }
} // namespace

bool decodeSlotBlockText (const juce::String& input, juce::MemoryBlock& block)
{
    const auto text = input.trim();
    const auto dot = text.indexOfChar ('.');
    // dot <= 0 refuses both a missing '.' and an empty count such as ".AAAA".
    if (dot <= 0)
        return false;

    size_t declaredBytes = 0;
    // The loop ends at the '.' found above; the total is checked after each digit, so a long digit
    // string cannot overflow size_t.
    for (auto p = text.getCharPointer(); *p != '.'; ++p)
    {
        if (! juce::CharacterFunctions::isDigit (*p))
            return false;

        declaredBytes = declaredBytes * 10 + (size_t) (*p - '0');
        if (declaredBytes > maxSlotBlockBytes)
            return false;
    }

    // Six bits per character: the payload cannot hold more than this.
    const auto payloadChars = (size_t) (text.length() - dot - 1);
    // Example: 8 payload characters give a limit of 8*3/4+3 = 9, so a declared count of 10 is
    // refused.
    if (declaredBytes > payloadChars * 3 / 4 + 3)
        return false;

    juce::MemoryBlock decoded;
    // The framework reader gets the text only after its count has been bounded.
    if (! decoded.fromBase64Encoding (text))
        return false;

    // block is replaced only on success.
    block.swapWith (decoded);
    return true;
}

RestoredSlot readRestoredSlot (const juce::XmlElement& state, const juce::String& letter,
                               const juce::AudioProcessorValueTreeState& parameters)
{
    RestoredSlot record;

    // Exact, case-sensitive tag match, unlike the case-insensitive checks in validatePresetXml.
    const auto* child = findChildWithExactTag (state, "STATE_" + letter);
    if (child == nullptr)
        return record;

    const auto tree = readSlotTree (*child, parameters);
    // The cleaned tree is written into the record's block; if either step fails, valid stays
    // false.
    if (! tree.isValid() || ! writeTreeToBlock (tree, record.block))
        return record;

    record.valid = true;

    const auto presetAttribute = "preset" + letter;
    // For letter "A", a missing "presetA" attribute gives "Factory/Default", and a "presetAPath"
    // attribute overrides either.
    record.presetPath = state.getStringAttribute (presetAttribute, "Factory/Default");
    if (state.hasAttribute (presetAttribute + "Path"))
        record.presetPath = state.getStringAttribute (presetAttribute + "Path");

    SlotReferenceValues slotValues {};
    for (size_t i = 0; i < slotValues.size(); ++i)
    {
        // A tracked id with no live parameter keeps the value 0.
        if (const auto* parameter = parameters.getParameter (ids::KiroParameterIds[i]))
        {
            const auto& range = parameter->getNormalisableRange();
            // The stored real value is snapped and normalised, matching the normalised form used
            // in base strings.
            slotValues[i] = range.convertTo0to1 (range.snapToLegalValue ((float) firstParamValue (tree, ids::KiroParameterIds[i])));
        }
    }

    // An unusable base leaves the slot referenced to its own values: clean.
    auto references = slotValues;
    const auto baseValid = parseStrictBaseString (state.getStringAttribute ("base" + letter), references);
    record.baseString = makeBaseString (references);

    const auto dirtyAttribute = "dirty" + letter;
    // The dirty mark counts only when the base was valid and the attribute is present and true.
    record.dirty = baseValid && state.hasAttribute (dirtyAttribute) && state.getBoolAttribute (dirtyAttribute);

    // Bit i marks tracked parameter i whose slot value and reference do not match; only index 2
    // differing gives diffMask 4.
    for (size_t i = 0; i < slotValues.size(); ++i)
        if (! valuesMatchForDirty (parameters, ids::KiroParameterIds[i], slotValues[i], references[i]))
            record.diffMask |= 1u << i;

    return record;
}
} // namespace kiro
