/*
 * Prepares parameter ValueTrees for slot blocks and reads them back. It resets PARAM values to
 * defaults, strips or carries over single PARAM children, and converts between a tree and a binary
 * XML block. readSlotBlock parses through parseUntrustedXmlBlock and drops any XML holding an
 * encoded binary attribute before ValueTree::fromXml sees it. isValidSlotBlock builds on
 * readSlotBlock. No function keeps state between calls.
 */
#include "core/SlotTree.h"

#include "parameters/FilterSentinels.h"
#include "parameters/ParameterIds.h"
#include "core/SafeXml.h"
#include "core/XmlInputGuards.h"

namespace kiro
{
namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    // Walks the whole tree depth first. A PARAM whose id names no parameter keeps its value, but
    // its own children are still visited.
    void resetParamsBelow (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : tree)
        {
            if (child.hasType (paramType))
            {
                if (const auto* parameter = parameters.getParameter (child[idProperty].toString()))
                {
                    // The default comes back normalised. Clamping it to 0..1 keeps convertFrom0to1
                    // inside the range, and snapping then stores the plain, legal value rather
                    // than the normalised one.
                    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
                    const auto& range = parameter->getNormalisableRange();
                    child.setProperty (valueProperty, (double) range.snapToLegalValue (range.convertFrom0to1 (normalised)), nullptr);
                }
            }

            // Recursing into every child, PARAM or not, is what resets PARAMs nested inside
            // groups.
            resetParamsBelow (child, parameters);
        }
    }
} // namespace

void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    resetParamsBelow (tree, parameters);
}

void stripSessionProperties (juce::ValueTree& tree)
{
    // Both the active-slot property and the bypass PARAM belong to the session, so a stored slot
    // must not carry them.
    tree.removeProperty (ids::isStateA, nullptr);
    removeParamById (tree, ids::bypassOn);
}

void removeParamById (juce::ValueTree& tree, const juce::String& id)
{
    // Counts down so that removing child i does not shift the indices still to visit. Every
    // matching duplicate goes, not only the first.
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (paramType) && child[idProperty].toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool carryOverParam (const juce::ValueTree& from, juce::ValueTree& to, const juce::String& id)
{
    // Removing first means to never ends up with two PARAMs of this id. When from has none, to is
    // left without one and the result is false.
    removeParamById (to, id);

    for (const auto& child : from)
    {
        if (child.hasType (paramType) && child[idProperty].toString() == id)
        {
            // A deep copy, because a child that still belongs to from cannot also be appended to
            // another parent. Only the first match in from is copied.
            to.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

bool writeTreeToBlock (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    // Emptied first, so each failure path leaves an empty block behind.
    block.reset();

    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    // An empty result counts as failure, as readSlotBlock treats an empty block as holding no
    // tree.
    return block.getSize() > 0;
}

void upgradeFilterSentinels (juce::ValueTree& tree)
{
    upgradeLegacyFilterValues (tree);
}

juce::ValueTree readSlotBlock (const juce::MemoryBlock& block)
{
    // An empty block gives an invalid tree without any parse attempt.
    if (block.isEmpty())
        return {};

    // The value-tree conversion would allocate whatever an encoded binary
    // attribute declares.
    const auto xml = parseUntrustedXmlBlock (block.getData(), block.getSize());
    if (xml == nullptr || hasEncodedBinaryAttribute (*xml))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

bool isValidSlotBlock (const juce::MemoryBlock& block, const juce::Identifier& treeType)
{
    const auto tree = readSlotBlock (block);
    // An invalid tree from readSlotBlock and a tree of another type both count as not valid.
    return tree.isValid() && tree.hasType (treeType);
}
} // namespace kiro
