/*
 * Pins down when a parameter counts as unchanged against a stored reference, and the text that
 * stores a slot's references. Comparison cases build a real KIROAudioProcessor so each id resolves
 * through its tree. The base-string tests cover writing every tracked id, a lenient reader that
 * keeps whatever parses, and a strict reader that applies all or nothing.
 */
#include "core/DirtyComparison.h"
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "core/SlotBaseString.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One row of the comparison table; matchesAsListener normalises current and reference before
// comparing.
struct CompareCase
{
    const char* name;
    const char* id;
    float current;   // parameter units
    float reference; // parameter units
    bool matches;
};

// Whether a parameter at `current` counts as unchanged against `reference`,
// exactly as the listener and the recomputation decide it.
bool matchesAsListener (const juce::AudioProcessorValueTreeState& tree, const CompareCase& c)
{
    const auto* parameter = tree.getParameter (c.id);
    // Both sides go through convertTo0to1 and then snapForDirtyCompare, so a row tests the whole
    // pipeline and not valuesMatchForDirty alone; every row names a real id, so parameter is used
    // without a null check.
    const auto current = kiro::snapForDirtyCompare (tree, c.id, parameter->convertTo0to1 (c.current));
    const auto reference = kiro::snapForDirtyCompare (tree, c.id, parameter->convertTo0to1 (c.reference));
    return kiro::valuesMatchForDirty (tree, c.id, current, reference);
}
} // namespace

TEST (DirtyComparison, ValuesMatchAtTheResolutionTheUserReads)
{
    KIROAudioProcessor processor;
    namespace ids = kiro::ids;

    // Rows cover each rounding rule: a 0.05 dB window for threshold (-18.04 matches -18.0, -18.06
    // does not), whole milliseconds for release, an Off zone for the filters, whole percent for
    // drive and mix, and hundredths for detail and depth.
    const CompareCase cases[] = {
        { "threshold within 0.05 dB", ids::threshold, -18.04f, -18.0f, true },
        { "threshold beyond 0.05 dB", ids::threshold, -18.06f, -18.0f, false },
        { "gain near zero reads 0", ids::inputGain, -0.04f, 0.0f, true },
        { "output gain tenth", ids::outputGain, 3.2f, 3.1f, false },
        { "release rounds down", ids::releaseMs, 100.4f, 100.0f, true },
        { "release rounds up", ids::releaseMs, 100.6f, 100.0f, false },
        { "hpf 3 Hz is Off", ids::outputHpf, 3.0f, 0.0f, true },
        { "hpf 8 Hz is Off", ids::outputHpf, 8.0f, 0.0f, true },
        { "hpf 10 Hz is on", ids::outputHpf, 10.0f, 0.0f, false },
        { "lpf both Off", ids::outputLpf, 20001.0f, 20000.6f, true },
        { "lpf 20 kHz is on", ids::outputLpf, 20000.0f, 20001.0f, false },
        { "sidechain Off zone", ids::scHpf, 0.4f, 0.0f, true },
        { "sidechain top step", ids::scHpf, 240.6f, 241.0f, true },
        { "sidechain first step", ids::scHpf, 1.0f, 0.0f, false },
        { "drive whole percent", ids::drive, 0.504f, 0.496f, true },
        { "mix one percent", ids::mix, 0.51f, 0.5f, false },
        { "detail hundredth", ids::detail, 5.004f, 5.0f, true },
        { "detail step", ids::detail, 5.01f, 5.0f, false },
        { "depth below half a hundredth", ids::depth, 1.004f, 1.0f, true },
        { "depth above half a hundredth", ids::depth, 1.006f, 1.0f, false },
        { "tilt", ids::tilt, -2.0f, -2.0f, true },
        { "choice", ids::mode, 1.0f, 0.0f, false },
        { "switch", ids::kneeHard, 1.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (matchesAsListener (processor.parameterState, c), c.matches);
    }
}

TEST (DirtyComparison, CompareValuesFollowTheirRules)
{
    KIROAudioProcessor processor;
    const auto& tree = processor.parameterState;
    namespace ids = kiro::ids;

    // detail 5.0 gives 3.0 and 5.01 gives 3.01, drive 0.504 reads as 50 percent, scHpf 300 comes
    // out as 250, and both the scHpf Off value and an LPF above 20 kHz map to -1.
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::detail, 5.0), 3.0);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::detail, 5.01), 3.01);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::drive, 0.504), 50.0);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::scHpf, 300.0), 250.0);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::scHpf, 0.0), -1.0);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::outputLpf, 20000.6), -1.0);
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::releaseMs, 100.5), 100.0); // halves to even
    EXPECT_EQ (kiro::dirtyCompareValue (tree, ids::releaseMs, 0.04), 0.0);
}

TEST (DirtyComparison, NotANumberNeverMatchesAndMissingParametersCompareRaw)
{
    KIROAudioProcessor processor;
    const auto& tree = processor.parameterState;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // NaN equals nothing, itself included, so two NaN readings still count as changed; an unknown
    // id compares raw within a small tolerance, so 0.3000005 matches 0.3 but 0.301 does not.
    EXPECT_FALSE (kiro::valuesMatchForDirty (tree, kiro::ids::depth, nan, nan));
    EXPECT_TRUE (kiro::valuesMatchForDirty (tree, "notAParameter", 0.3f, 0.3000005f));
    EXPECT_FALSE (kiro::valuesMatchForDirty (tree, "notAParameter", 0.3f, 0.301f));
    // The snap still keeps an unknown id in the normalised range, so 1.5 comes back as 1.
    EXPECT_EQ (kiro::snapForDirtyCompare (tree, "notAParameter", 1.5f), 1.0f);
}

TEST (DirtyComparison, SnapToStepRoundsHalvesAwayFromZeroAndPassesUnusableInput)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero on both sides; a zero, negative or infinite step, or an infinite
    // value, comes back unchanged.
    EXPECT_DOUBLE_EQ (kiro::snapToStep (2.5, 1.0), 3.0);
    EXPECT_DOUBLE_EQ (kiro::snapToStep (-2.5, 1.0), -3.0);
    EXPECT_DOUBLE_EQ (kiro::snapToStep (0.123, 0.01), 0.12);
    EXPECT_DOUBLE_EQ (kiro::snapToStep (0.7, 0.0), 0.7);
    EXPECT_DOUBLE_EQ (kiro::snapToStep (0.7, -1.0), 0.7);
    EXPECT_EQ (kiro::snapToStep (inf, 1.0), inf);
    EXPECT_DOUBLE_EQ (kiro::snapToStep (0.7, inf), 0.7);
}

//==============================================================================
TEST (SlotBaseString, WritesEveryTrackedIdWithNineDecimals)
{
    kiro::SlotReferenceValues values {};
    values.fill (0.5f);
    // Index 8 is mix, as the text check shows; the float 0.55f prints as 0.550000012 with nine
    // decimals.
    values[8] = 0.55f;

    const auto text = kiro::makeBaseString (values);
    EXPECT_TRUE (text.startsWith ("inputGain=0.500000000;outputGain=0.500000000;threshold="));
    EXPECT_TRUE (text.contains ("mix=0.550000012;"));
    EXPECT_TRUE (text.endsWith ("mode=0.500000000;"));
    EXPECT_EQ (juce::StringArray::fromTokens (text, ";", "").size(), 22); // 21 entries and the empty tail

    kiro::SlotReferenceValues parsed {};
    // The written text parses back to the same floats, so nine decimals give a lossless round
    // trip.
    ASSERT_TRUE (kiro::parseLenientBaseString (text, parsed));
    EXPECT_EQ (parsed, values);
}

TEST (SlotBaseString, LenientReadingKeepsWhatItCanUse)
{
    kiro::SlotReferenceValues values {};
    values.fill (0.7f);

    // Only mix=2 is usable here; it is clamped to 1. The unknown id, the empty id and the bare
    // threshold are skipped, and every other slot is reset to 0 rather than keeping 0.7.
    EXPECT_TRUE (kiro::parseLenientBaseString ("mix=2;foo=0.3;=0.1;threshold", values));
    for (int i = 0; i < kiro::numTrackedParameters; ++i)
        EXPECT_EQ (values[(size_t) i], i == 8 ? 1.0f : 0.0f) << i;

    // A bad value does not stop later entries: the second depth wins at index 7.
    EXPECT_TRUE (kiro::parseLenientBaseString ("depth=abc;depth=0.25", values));
    EXPECT_EQ (values[7], 0.25f);

    EXPECT_FALSE (kiro::parseLenientBaseString ("  ", values));
    EXPECT_FALSE (kiro::parseLenientBaseString ("foo=1;bar=2", values));
}

TEST (SlotBaseString, StrictReadingRefusesTheWholeBaseOnAnyFault)
{
    struct Case
    {
        const char* text;
        bool valid;
    };

    // An unparsable value, a conflicting duplicate, unknown ids only, a missing '=', a unit suffix
    // or NaN rejects the string; identical duplicates, empty entries, exponents and padding pass,
    // and an unknown id beside a known one is tolerated.
    const Case cases[] = {
        { "threshold=abc;mix=0.5", false },
        { "inputGain=0.5;inputGain=0.6", false },
        { "inputGain=0.5;inputGain=0.5", true },
        { "foo=0.5", false },
        { "", false },
        { " ; ;", false },
        { "=0.5;mix=0.5", false },
        { "mix0.5", false },
        { "mix=0.5 dB", false },
        { "mix=nan", false },
        { "mix=2.5e-1;;", true },
        { " mix = 0.5 ;foo=1", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        kiro::SlotReferenceValues values {};
        values.fill (0.3f);
        const auto before = values;

        EXPECT_EQ (kiro::parseStrictBaseString (c.text, values), c.valid);
        if (! c.valid)
        {
            // A rejected string must leave the values exactly as they were.
            EXPECT_EQ (values, before);
        }
    }
}

TEST (SlotBaseString, StrictReadingKeepsTheSlotsOwnValuesForIdsNotGiven)
{
    kiro::SlotReferenceValues values {};
    values.fill (0.3f);

    // mix=3 is clamped to 1, and, unlike the lenient reader, every other id keeps the slot's 0.3.
    ASSERT_TRUE (kiro::parseStrictBaseString ("mix=3", values));
    for (int i = 0; i < kiro::numTrackedParameters; ++i)
        EXPECT_EQ (values[(size_t) i], i == 8 ? 1.0f : 0.3f) << i;
}
