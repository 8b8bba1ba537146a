/*
 * Turns preset bytes into parameter changes. Strict UTF-8 decoding, a guarded XML parse,
 * validation, conversion to a ValueTree and repair all happen before any parameter is touched.
 * Only then does the apply step walk every PARAM node and set each known parameter except
 * bypassOn.
 */
#include "core/PresetLoader.h"

#include "parameters/ParameterIds.h"
#include "core/PresetXml.h"
#include "core/XmlInputGuards.h"

#include <cmath>

namespace kiro
{
namespace
{
    const juce::Identifier paramType ("PARAM");

    /** Repaired trees hold numbers; text is read with the strict rules. */
    bool readNumber (const juce::var& value, double& number)
    {
        // A numeric var must be finite. Any other value is read as trimmed text, which must be
        // non-empty and pass parseStrictNumber.
        if (value.isDouble() || value.isInt() || value.isInt64())
        {
            number = (double) value;
            return std::isfinite (number);
        }

        const auto text = value.toString().trim();
        return text.isNotEmpty() && parseStrictNumber (text, number);
    }
} // namespace

std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text)
{
    if (! isSafeToParseXml (text, maxPresetElementOpenings))
        return nullptr;

    return juce::XmlDocument::parse (text);
}

void collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes)
{
    for (const auto& child : tree)
    {
        if (child.getType() == paramType)
            nodes.add (child);

        // Recurses into every child, PARAM nodes included, so PARAM elements at any depth are
        // collected in document order.
        collectParamNodes (child, nodes);
    }
}

bool applyPresetParams (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree)
{
    juce::Array<juce::ValueTree> nodes;
    collectParamNodes (tree, nodes);

    for (const auto& node : nodes)
    {
        const auto id = node["id"].toString().trim();
        if (id.isEmpty() || id == ids::bypassOn)
            continue;

        auto* parameter = parameters.getParameter (id);
        double number = 0.0;

        // Unknown IDs and unreadable values are skipped, so a preset with a few bad entries still
        // applies the rest.
        if (parameter == nullptr || ! readNumber (node["value"], number))
            continue;

        // The raw number is snapped into the parameter's range before it is normalised. The
        // function returns true however many nodes were skipped.
        const auto value = snapToParameterRange (*parameter, number);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    return true;
}

bool loadPresetData (juce::AudioProcessorValueTreeState& parameters, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxPresetFileBytes)
        return false;

    juce::ValueTree tree;

    // Nothing is applied before the whole file has been checked and repaired,
    // so a failure up to here, even an allocation failure, changes nothing.
    try
    {
        juce::String text;
        if (! decodeStrictUtf8 (data, size, text))
            return false;

        const auto xml = parsePresetText (text);
        if (xml == nullptr || ! validatePresetXml (*xml, parameters))
            return false;

        tree = juce::ValueTree::fromXml (*xml);
        if (! tree.isValid())
            return false;

        tree.removeProperty (ids::isStateA, nullptr);

        if (! fillMissingParams (tree, parameters, {}))
            return false;

        if (const auto* bypass = parameters.getParameter (ids::bypassOn))
            setParamValue (tree, ids::bypassOn, (double) currentParameterValue (*bypass));
    }
    catch (...)
    {
        return false;
    }

    return applyPresetParams (parameters, tree);
}
} // namespace kiro
