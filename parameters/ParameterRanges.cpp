/*
 * Builds the normalisable ranges for release and the two output filters. The release range joins a
 * linear lower half to a skewed upper half. Each filter range reserves two percent of its travel
 * at one end for its Off sentinel and maps the rest linearly up to a centre frequency, then
 * logarithmically to 20 kHz. Snapping of filter values is left to the sentinel functions.
 */
#include "parameters/ParameterRanges.h"

#include "parameters/FilterSentinels.h"
#include "parameters/ParameterText.h"

#include <cmath>

namespace kiro
{
namespace
{
    // The share of the normalised travel that means Off: 0 to 0.02 on the HPF, and above 0.98 on
    // the LPF.
    constexpr float offZone = 0.02f;
    constexpr float hpfCentreHz = 200.0f;
    constexpr float lpfCentreHz = 2000.0f;
    constexpr float topHz = 20000.0f;

    /** 10 Hz to the centre linearly over u in 0..0.5, the centre to 20 kHz
        logarithmically over 0.5..1. */
    float linearThenLogFrom (float u, float centreHz)
    {
        // With a centre of 200 Hz, u = 0.25 gives 10 + 0.5 × 190 = 105 Hz, and u = 0.5 gives the
        // centre itself.
        if (u <= 0.5f)
            return 10.0f + 2.0f * u * (centreHz - 10.0f);
        // With a centre of 200 Hz, u = 0.75 gives 200 × 100^0.5 = 2000 Hz, and u = 1 gives 20 kHz.
        return (float) ((double) centreHz * std::pow ((double) topHz / (double) centreHz, 2.0 * ((double) u - 0.5)));
    }

    /** Position of hz (already within 10..20000 Hz) on the log half, 0.5..1. */
    double logHalfPosition (float hz, float centreHz)
    {
        // This inverts the log half of linearThenLogFrom; for example, 2000 Hz with a 200 Hz
        // centre gives 0.5 + 0.5 × log 10 / log 100 = 0.75.
        return 0.5 + 0.5 * std::log ((double) hz / (double) centreHz) / std::log ((double) topHz / (double) centreHz);
    }
} // namespace

juce::NormalisableRange<float> makeCentredRange (const juce::NormalisableRange<float>& skewed)
{
    const auto start = skewed.start;
    const auto end = skewed.end;
    // The skewed range's value at 0.5 becomes the join point; for release, which is centred on 100
    // ms, that point is 100 ms.
    const auto mid = skewed.convertFrom0to1 (0.5f);

    juce::NormalisableRange<float> range (
        start, end,
        [skewed, mid] (float rangeStart, float, float x)
        {
            x = juce::jlimit (0.0f, 1.0f, x);
            // The skewed range equals mid at 0.5, so the two halves meet without a jump. For
            // release, x = 0.25 gives 10 + 90 × 0.5 = 55 ms.
            if (x <= 0.5f)
                return rangeStart + (mid - rangeStart) * 2.0f * x;
            return skewed.convertFrom0to1 (x);
        },
        [skewed, mid] (float rangeStart, float rangeEnd, float v)
        {
            // The inverse clamps first, so out-of-range values map to 0 or 1; for example, 55 ms
            // maps back to 0.25.
            const auto c = juce::jlimit (rangeStart, rangeEnd, v);
            if (c <= mid)
                return (c - rangeStart) / (mid - rangeStart) * 0.5f;
            return skewed.convertTo0to1 (c);
        });

    // The function-based constructor is given no snap function, so copying the interval keeps
    // snapping to the skewed range's step.
    range.interval = skewed.interval;
    return range;
}

juce::NormalisableRange<float> makeReleaseRange()
{
    juce::NormalisableRange<float> skewed (minimumReleaseMs, maximumReleaseMs, 0.01f);
    skewed.setSkewForCentre (100.0f);
    return makeCentredRange (skewed);
}

juce::NormalisableRange<float> makeOutputHpfRange()
{
    return { 0.0f, topHz,
             [] (float, float, float x)
             {
                 x = juce::jlimit (0.0f, 1.0f, x);
                 // For example, x = 0.51 rescales to u = 0.5, which is 200 Hz.
                 if (x < offZone)
                     return outputHpfOffValue;
                 return linearThenLogFrom ((x - offZone) / (1.0f - offZone), hpfCentreHz);
             },
             [] (float, float, float v)
             {
                 auto r = nearest (v);
                 // Anything that rounds below 10 Hz, the Off value 0 included, goes to the bottom
                 // of the off zone.
                 if (r < 10.0f)
                     return 0.0f;
                 r = juce::jmin (r, topHz);
                 // For example, 105 Hz gives 0.02 + 95 / 190 × 0.98 / 2 = 0.265, which maps back
                 // to 105 Hz.
                 const auto x = r <= hpfCentreHz
                                    ? offZone + (r - 10.0f) / juce::jmax (hpfCentreHz - 10.0f, 0.0001f) * (1.0f - offZone) / 2.0f
                                    : (float) ((double) offZone + (1.0 - (double) offZone) * logHalfPosition (r, hpfCentreHz));
                 // Enabled cutoffs never land inside the off zone.
                 return juce::jlimit (offZone, 1.0f, x);
             },
             [] (float, float, float v) { return snapOutputHpf (v); } };
}

juce::NormalisableRange<float> makeOutputLpfRange()
{
    return { 10.0f, outputLpfOffValue,
             [] (float, float, float x)
             {
                 x = juce::jlimit (0.0f, 1.0f, x);
                 // Only the top 0.02 of the travel yields the Off value 20001.
                 if (x > 1.0f - offZone)
                     return outputLpfOffValue;
                 return linearThenLogFrom (x / (1.0f - offZone), lpfCentreHz);
             },
             [] (float, float, float v)
             {
                 auto r = nearest (v);
                 // Any value above 20 kHz, the Off value included, maps to 1.
                 if (r > topHz)
                     return 1.0f;
                 r = juce::jlimit (10.0f, topHz, r);
                 // For example, 2000 Hz maps to 0.98 × 0.5 = 0.49, the point where the linear and
                 // log parts meet.
                 const auto x = r <= lpfCentreHz
                                    ? (r - 10.0f) / juce::jmax (lpfCentreHz - 10.0f, 0.0001f) * (1.0f - offZone) / 2.0f
                                    : (float) ((1.0 - (double) offZone) * logHalfPosition (r, lpfCentreHz));
                 // Enabled cutoffs stay at or below 0.98, outside the off zone.
                 return juce::jlimit (0.0f, 1.0f - offZone, x);
             },
             [] (float, float, float v) { return snapOutputLpf (v); } };
}
} // namespace kiro
