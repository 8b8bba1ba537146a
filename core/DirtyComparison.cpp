/*
 * Decides whether a parameter differs from a reference at the resolution the user reads it. Each
 * id maps to a DirtyRule. snapForDirtyCompare moves a normalised value onto that rule's grid, and
 * dirtyCompareValue turns a real value into one comparable number. matchesReference snaps both
 * sides and then compares them through valuesMatchForDirty. The tree overloads look the id up for
 * its range and fall back to a clamp, a fixed tolerance or a 0..1 range when the id is absent.
 */
#include "core/DirtyComparison.h"

#include "parameters/FilterSentinels.h"
#include "parameters/ParameterIds.h"

#include <cmath>

namespace kiro
{
namespace
{
    // Halves to even, as the framework's roundToInt; not a number stays so.
    double nearestEven (double x) noexcept
    {
        // In the default rounding mode 2.5 gives 2 and 3.5 gives 4, unlike std::round in
        // snapToStep.
        return std::nearbyint (x);
    }

    double unitPosition (const juce::NormalisableRange<float>& range, double value)
    {
        // Out-of-range values count as the nearest end of the range.
        return juce::jlimit (0.0, 1.0, (double) range.convertTo0to1 ((float) value));
    }

    constexpr float missingParameterTolerance = 0.000001f;
} // namespace

DirtyRule dirtyRuleFor (const juce::String& id) noexcept
{
    if (id == ids::inputGain || id == ids::threshold || id == ids::outputGain)
        return DirtyRule::decibelTenth;
    if (id == ids::releaseMs)
        return DirtyRule::milliseconds;
    if (id == ids::detail)
        return DirtyRule::detail;
    if (id == ids::drive || id == ids::mix)
        return DirtyRule::percent;
    if (id == ids::outputHpf)
        return DirtyRule::outputHpf;
    if (id == ids::outputLpf)
        return DirtyRule::outputLpf;
    if (id == ids::scHpf)
        return DirtyRule::sidechainHpf;

    // Any id not matched above or here falls to the hundredth rule.
    for (const auto* switchId : { ids::safeMode, ids::autoRelease, ids::trafoOn, ids::dualMono,
                                  ids::autoGainOn, ids::detectorPeak, ids::kneeHard, ids::mode })
        if (id == switchId)
            return DirtyRule::wholeNumber;

    return DirtyRule::hundredth;
}

double snapToStep (double value, double step) noexcept
{
    if (! std::isfinite (value) || ! std::isfinite (step) || step <= 0.0)
        return value;

    // std::round takes halves away from zero: -2.5 with step 1 gives -3.
    return step * std::round (value / step);
}

float snapForDirtyCompare (DirtyRule rule, const juce::NormalisableRange<float>& range, float normalised)
{
    // Out-of-range normalised input is clamped before conversion, so the snap always starts inside
    // the range.
    const auto x0 = juce::jlimit (0.0f, 1.0f, normalised);
    const auto r = (double) range.convertFrom0to1 (x0);
    double s = 0.0;

    switch (rule)
    {
        case DirtyRule::decibelTenth:
            s = snapToStep (r, 0.1);
            // Rounding -0.04 gives -0.0; this turns it, and anything within half a step of zero,
            // into plain 0.
            if (std::abs (s) < 0.05)
                s = 0.0;
            break;
        case DirtyRule::milliseconds:
        case DirtyRule::sidechainHpf:
            s = snapToStep (r, 1.0);
            break;
        case DirtyRule::detail:
        case DirtyRule::percent:
            s = snapToStep (r, 0.01);
            break;
        case DirtyRule::outputHpf:
            // Whole hertz first, then through the filter's own snap from FilterSentinels.
            s = (double) snapOutputHpf ((float) snapToStep (r, 1.0));
            break;
        case DirtyRule::outputLpf:
            s = (double) snapOutputLpf ((float) snapToStep (r, 1.0));
            break;
        case DirtyRule::wholeNumber:
        case DirtyRule::hundredth:
            // These rules are not snapped here; their grid applies only in dirtyCompareValue.
            return x0;
    }

    // A step rounded past either end is pulled back so it converts inside 0..1.
    s = juce::jlimit ((double) range.start, (double) range.end, s);
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) s));
}

double dirtyCompareValue (DirtyRule rule, const juce::NormalisableRange<float>& range, double v)
{
    switch (rule)
    {
        case DirtyRule::decibelTenth:
            // 0.04 reads as 0; -3.25 gives -32.5, rounded to even -32, so -3.2.
            return nearestEven (10.0 * (std::abs (v) < 0.05 ? 0.0 : v)) / 10.0;
        case DirtyRule::milliseconds:
            return std::abs (v) < 0.05 ? 0.0 : nearestEven (v);
        case DirtyRule::detail:
            // Compared by position in the range, in hundredths of 0..6: position 0.5 reads as 3.0.
            return nearestEven (600.0 * unitPosition (range, v)) / 100.0;
        case DirtyRule::percent:
            // Whole percent of the range: position 0.426 reads as 43.
            return nearestEven (100.0 * unitPosition (range, v));
        case DirtyRule::outputHpf:
            // Every value the filter snap puts at 0 or below reads -1, so all off positions
            // compare equal.
            return snapOutputHpf ((float) v) <= 0.0f ? -1.0 : nearestEven (v);
        case DirtyRule::outputLpf:
            // Likewise every value at or above the off value reads -1.
            return snapOutputLpf ((float) v) >= outputLpfOffValue ? -1.0 : nearestEven (v);
        case DirtyRule::sidechainHpf:
        {
            const auto n = nearestEven (v);
            // Zero or below reads -1; otherwise capped at 241 and shifted by 9, so 60 reads 69 and
            // 300 reads 250.
            return n <= 0.0 ? -1.0 : juce::jmin (n, 241.0) + 9.0;
        }
        case DirtyRule::wholeNumber:
            return nearestEven (v);
        case DirtyRule::hundredth:
            break;
    }

    // 0.125 gives 12.5, rounded to even 12, so 0.12.
    return nearestEven (100.0 * v) / 100.0;
}

bool valuesMatchForDirty (DirtyRule rule, const juce::NormalisableRange<float>& range, float a, float b)
{
    const auto ca = dirtyCompareValue (rule, range, (double) range.convertFrom0to1 (a));
    const auto cb = dirtyCompareValue (rule, range, (double) range.convertFrom0to1 (b));
    return ca == cb; // false when either is not a number
}

bool matchesReference (DirtyRule rule, const juce::NormalisableRange<float>& range, float current, float reference)
{
    // Snapping both sides first means two values on the same grid step always match.
    return valuesMatchForDirty (rule, range,
                                snapForDirtyCompare (rule, range, current),
                                snapForDirtyCompare (rule, range, reference));
}

//==============================================================================
float snapForDirtyCompare (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised)
{
    if (const auto* parameter = tree.getParameter (id))
        return snapForDirtyCompare (dirtyRuleFor (id), parameter->getNormalisableRange(), normalised);

    // With no parameter for the id the value is only clamped.
    return juce::jlimit (0.0f, 1.0f, normalised);
}

bool valuesMatchForDirty (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b)
{
    if (const auto* parameter = tree.getParameter (id))
        return valuesMatchForDirty (dirtyRuleFor (id), parameter->getNormalisableRange(), a, b);

    // Unknown ids compare their normalised values within a fixed tolerance.
    return std::abs (a - b) <= missingParameterTolerance;
}

double dirtyCompareValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, double value)
{
    if (const auto* parameter = tree.getParameter (id))
        return dirtyCompareValue (dirtyRuleFor (id), parameter->getNormalisableRange(), value);

    // Unknown ids still get their id's rule, over a 0..1 range, which matters for the detail and
    // percent rules.
    return dirtyCompareValue (dirtyRuleFor (id), juce::NormalisableRange<float> (0.0f, 1.0f), value);
}
} // namespace kiro
