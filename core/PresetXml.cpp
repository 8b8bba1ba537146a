/*
 * Reads and repairs parameter trees from preset files and saved states, with checking kept apart
 * from changing. validatePresetXml only inspects XML: the root type, PARAM children, known ids,
 * and numbers accepted by parseStrictNumber. That function runs a hand-written shape check before
 * std::from_chars, so neither the locale nor trailing text can change the result.
 * fillMissingParams works on a ValueTree copy: it removes unknown, excluded and repeated PARAMs
 * and snaps each value through snapToParameterRange. It then appends absent parameters at their
 * current value through setParamValue, and the copy replaces the tree only on success.
 */
#include "core/PresetXml.h"

#include "core/XmlInputGuards.h"

#include <charconv>
#include <cmath>
#include <map>

namespace kiro
{
namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    bool isDigit (juce::juce_wchar c)
    {
        return c >= '0' && c <= '9';
    }

    /** Grammar: [+-] digits [. digits] | [+-] . digits, then [(e|E) [+-] digits]. */
    bool hasStrictNumberShape (const juce::String& text)
    {
        auto p = text.getCharPointer();
        // On an empty string c is 0 at once and the digit count fails; the terminating 0 also ends
        // every loop below.
        auto c = p.getAndAdvance();

        if (c == '+' || c == '-')
            c = p.getAndAdvance();

        int mantissaDigits = 0;
        while (isDigit (c))
        {
            ++mantissaDigits;
            c = p.getAndAdvance();
        }

        if (c == '.')
        {
            c = p.getAndAdvance();
            while (isDigit (c))
            {
                ++mantissaDigits;
                c = p.getAndAdvance();
            }
        }

        // Digits on both sides of the point count together: "5." and ".5" pass, "." and "-" fail.
        if (mantissaDigits == 0)
            return false;

        if (c == 'e' || c == 'E')
        {
            c = p.getAndAdvance();
            if (c == '+' || c == '-')
                c = p.getAndAdvance();

            int exponentDigits = 0;
            while (isDigit (c))
            {
                ++exponentDigits;
                c = p.getAndAdvance();
            }

            if (exponentDigits == 0)
                return false;
        }

        // Leftover text such as "1.5x" or "1e5e2" fails here.
        return c == 0;
    }
} // namespace

bool parseStrictNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (! hasStrictNumberShape (trimmed))
        return false;

    // from_chars takes no leading '+'; the shape check has made the text ASCII.
    auto ascii = trimmed.toStdString();
    if (ascii.front() == '+')
        ascii.erase (0, 1);

    double parsed = 0.0;
    const auto [end, error] = std::from_chars (ascii.data(), ascii.data() + ascii.size(), parsed);
    // Refuses a conversion that stops early and any value that is not finite.
    if (error != std::errc() || end != ascii.data() + ascii.size() || ! std::isfinite (parsed))
        return false;

    value = parsed;
    return true;
}

bool validatePresetXml (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters)
{
    // The tag is compared case-insensitively with the state's type; any "base64:" attribute
    // refuses the whole file.
    if (! root.getTagName().equalsIgnoreCase (parameters.state.getType().toString()) || hasEncodedBinaryAttribute (root))
        return false;

    std::map<juce::String, double> seen;

    for (const auto* child : root.getChildIterator())
    {
        // Text between the PARAMs is as foreign as any other child.
        if (child->isTextElement() || ! child->getTagName().equalsIgnoreCase (paramType.toString()))
            return false;

        // A PARAM must have no child elements and must carry both attributes; an empty id is
        // refused before the lookup.
        if (child->getFirstChildElement() != nullptr
            || ! child->hasAttribute (idProperty.toString()) || ! child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty);
        if (id.isEmpty() || parameters.getParameter (id) == nullptr)
            return false;

        double number = 0.0;
        if (! parseStrictNumber (child->getStringAttribute (valueProperty), number))
            return false;

        // A repeat passes only with the same number: "gain" at 0.5 twice passes, 0.5 then 0.6
        // fails.
        const auto [entry, inserted] = seen.emplace (id, number);
        if (! inserted && entry->second != number)
            return false;
    }

    return true;
}

float snapToParameterRange (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamped in double before the float cast, so 1e300 becomes the range end instead of
    // overflowing a float.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return range.snapToLegalValue ((float) clamped);
}

float currentParameterValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // getValue is normalised; clamping to 0..1 first keeps convertFrom0to1 inside the range.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getValue());
    return range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

bool fillMissingParams (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& excludedIds)
{
    if (! tree.isValid() || tree.getType() != parameters.state.getType())
        return false;

    // Works on a copy, so a bad number met midway returns false with the caller's tree unchanged.
    auto copy = tree.createCopy();
    juce::StringArray kept;

    // i advances only when a child stays, because removeChild moves the next child into slot i.
    for (int i = 0; i < copy.getNumChildren();)
    {
        auto child = copy.getChild (i);

        if (child.getType() != paramType)
        {
            ++i;
            continue;
        }

        const auto id = child[idProperty].toString();
        const auto* parameter = parameters.getParameter (id);

        // The first PARAM for an id wins; later repeats, unknown ids and excluded ids are removed.
        if (parameter == nullptr || excludedIds.contains (id) || kept.contains (id))
        {
            copy.removeChild (i, nullptr);
            continue;
        }

        double number = 0.0;
        if (! parseStrictNumber (child[valueProperty].toString(), number))
            return false;

        child.setProperty (valueProperty, (double) snapToParameterRange (*parameter, number), nullptr);
        kept.add (id);
        ++i;
    }

    // Each ranged processor parameter the tree still lacks is appended at its current value;
    // parameters that are not ranged are skipped.
    for (const auto* processorParameter : parameters.processor.getParameters())
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (processorParameter);
        if (parameter == nullptr || excludedIds.contains (parameter->paramID) || kept.contains (parameter->paramID))
            continue;

        setParamValue (copy, parameter->paramID, (double) currentParameterValue (*parameter));
    }

    tree = copy;
    return true;
}

void setParamValue (juce::ValueTree& tree, const juce::String& id, double value)
{
    // Takes the first child carrying this id, whatever its type.
    auto child = tree.getChildWithProperty (idProperty, id);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}
} // namespace kiro
