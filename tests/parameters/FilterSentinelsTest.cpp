/*
 * Checks how the stored output and sidechain filter values turn into a snapped value, an on/off
 * switch and a cutoff, and how upgradeLegacyFilterValues rewrites old state trees. The cases show
 * values rounding to whole hertz, the high-pass switched off by 0 and the low-pass by 20001, and
 * cutoffs held between 10 and 20000 Hz and below 0.49 of the sample rate. The legacy upgrade walks
 * a tree and its nested children, turns outputHpf and outputLpf PARAM values at the old 10 Hz and
 * 20 kHz limits into those off values, and marks the tree with filterOffSentinelsVersion 1 so a
 * marked tree is left alone.
 */
#include "parameters/FilterSentinels.h"
#include "parameters/ParameterIds.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
struct SentinelCase
{
    float value;
    float hpfSnap, hpfCutoff;
    bool hpfEnabled;
    // The low-pass cutoff is taken at 96 kHz, where 0.49 of the rate is 47040 Hz, so only the
    // 20000 Hz ceiling limits it.
    float lpfSnap, lpfCutoffAt96k;
    bool lpfEnabled;
};

juce::ValueTree param (const char* id, const juce::var& value)
{
    // A child in the shape of a saved parameter: a PARAM with id and value properties.
    return juce::ValueTree ("PARAM", {}, {}).setProperty ("id", id, nullptr).setProperty ("value", value, nullptr);
}

juce::ValueTree legacyTree (const juce::var& hpf, const juce::var& lpf)
{
    juce::ValueTree tree (kiro::ids::treeType);
    tree.appendChild (param (kiro::ids::outputHpf, hpf), nullptr);
    tree.appendChild (param (kiro::ids::outputLpf, lpf), nullptr);
    // inputGain also holds 10, so a rule keyed on the value alone would change it too.
    tree.appendChild (param (kiro::ids::inputGain, 10.0), nullptr);
    return tree;
}

double valueOf (const juce::ValueTree& tree, int child)
{
    // The var is converted to double, so text values such as "10.0" read as numbers.
    return (double) tree.getChild (child)["value"];
}
} // namespace

TEST (FilterSentinels, SnapEnableAndCutoffAgreeAcrossTheBands)
{
    // As the cases show, 9.4 rounds to 9, below 10, so the high-pass snaps to 0 and is off;
    // 20000.5 rounds to 20001, so the low-pass reads off with its cutoff held at 20000.
    const SentinelCase cases[] {
        // value     hpf snap  cutoff  on     lpf snap  cutoff   on
        { -5.0f, 0.0f, 10.0f, false, 10.0f, 10.0f, true },
        { 0.0f, 0.0f, 10.0f, false, 10.0f, 10.0f, true },
        { 9.4f, 0.0f, 10.0f, false, 10.0f, 10.0f, true },
        { 9.5f, 10.0f, 10.0f, true, 10.0f, 10.0f, true },
        { 10.0f, 10.0f, 10.0f, true, 10.0f, 10.0f, true },
        { 1234.5f, 1235.0f, 1235.0f, true, 1235.0f, 1235.0f, true },
        { 20000.0f, 20000.0f, 20000.0f, true, 20000.0f, 20000.0f, true },
        { 20000.4f, 20000.0f, 20000.0f, true, 20000.0f, 20000.0f, true },
        { 20000.5f, 20000.0f, 20000.0f, true, 20001.0f, 20000.0f, false },
        { 20001.0f, 20000.0f, 20000.0f, true, 20001.0f, 20000.0f, false },
        { 50000.0f, 20000.0f, 20000.0f, true, 20001.0f, 20000.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (kiro::snapOutputHpf (c.value), c.hpfSnap);
        EXPECT_EQ (kiro::outputHpfCutoffHz (c.value), c.hpfCutoff);
        EXPECT_EQ (kiro::isOutputHpfEnabled (c.value), c.hpfEnabled);
        EXPECT_EQ (kiro::snapOutputLpf (c.value), c.lpfSnap);
        EXPECT_EQ (kiro::outputLpfCutoffHz (c.value, 96000.0), c.lpfCutoffAt96k);
        EXPECT_EQ (kiro::isOutputLpfEnabled (c.value), c.lpfEnabled);
    }
}

TEST (FilterSentinels, LowPassCutoffStaysBelowNyquist)
{
    EXPECT_EQ (kiro::outputLpfCutoffHz (20001.0f, 44100.0), 20000.0f);
    EXPECT_EQ (kiro::outputLpfCutoffHz (18000.0f, 32000.0), 15680.0f);
    // At 22050 Hz the 0.49 limit, 10804.5 Hz, falls below 20000 and wins.
    EXPECT_EQ (kiro::outputLpfCutoffHz (20001.0f, 22050.0), 0.49f * 22050.0f);
}

TEST (FilterSentinels, SidechainStepZeroIsOffAndStepsStandForHertz)
{
    EXPECT_FALSE (kiro::isSidechainHpfEnabled (0.0f));
    EXPECT_FALSE (kiro::isSidechainHpfEnabled (0.5f));
    EXPECT_TRUE (kiro::isSidechainHpfEnabled (1.0f));
    // The three cases fit cutoff = step + 9 Hz, so step 1 is 10 Hz; 0.5 is below step 1 and counts
    // as off.
    EXPECT_EQ (kiro::sidechainHpfCutoffHz (1.0f), 10.0f);
    EXPECT_EQ (kiro::sidechainHpfCutoffHz (20.0f), 29.0f);
    EXPECT_EQ (kiro::sidechainHpfCutoffHz (241.0f), 250.0f);
}

TEST (FilterSentinels, LegacyTreeReadsItsOldFilterLimitsAsOff)
{
    struct Case
    {
        juce::var hpf, lpf;
        double hpfAfter, lpfAfter;
    };

    // Values within 0.00005 of the old limits count as those limits, while 10.001 and 20000.001
    // are real settings kept as they are.
    const Case cases[] {
        { 10.0, 20000.0, 0.0, 20001.0 },
        { 10.00005, 19999.99995, 0.0, 20001.0 },
        { 9.99995, 20000.00005, 0.0, 20001.0 },
        { 10.1, 19999.9, 10.1, 19999.9 },
        { 10.001, 20000.001, 10.001, 20000.001 },
        // Values read back from XML arrive as text.
        { "10.0", "20000.0", 0.0, 20001.0 },
        { 500.0, 20001.0, 500.0, 20001.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hpf.toString() + " / " + c.lpf.toString());
        auto tree = legacyTree (c.hpf, c.lpf);
        kiro::upgradeLegacyFilterValues (tree);

        EXPECT_DOUBLE_EQ (valueOf (tree, 0), c.hpfAfter);
        EXPECT_DOUBLE_EQ (valueOf (tree, 1), c.lpfAfter);
        EXPECT_DOUBLE_EQ (valueOf (tree, 2), 10.0) << "other parameters keep their values";
        EXPECT_EQ ((int) tree[kiro::ids::filterOffSentinelsVersion], 1);
    }
}

TEST (FilterSentinels, LegacyRuleReachesNestedTreesAndSkipsCurrentOnes)
{
    juce::ValueTree outer ("KiroState");
    auto inner = legacyTree (10.0, 20000.0);
    juce::ValueTree slot ("SLOT");
    slot.appendChild (inner, nullptr);
    outer.appendChild (slot, nullptr);
    // A PARAM that only looks like a filter by value must not change.
    outer.appendChild (param (kiro::ids::depth, 10.0), nullptr);

    kiro::upgradeLegacyFilterValues (outer);
    EXPECT_DOUBLE_EQ (valueOf (inner, 0), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (inner, 1), 20001.0);
    // Index 1 of outer is the depth PARAM, which keeps 10 because only the filter ids are
    // rewritten.
    EXPECT_DOUBLE_EQ (valueOf (outer, 1), 10.0);
    // The version mark lands on the outer tree that was passed in.
    EXPECT_EQ ((int) outer[kiro::ids::filterOffSentinelsVersion], 1);

    auto current = legacyTree (10.0, 20000.0);
    current.setProperty (kiro::ids::filterOffSentinelsVersion, 1, nullptr);
    kiro::upgradeLegacyFilterValues (current);
    EXPECT_DOUBLE_EQ (valueOf (current, 0), 10.0) << "a current tree stores a real 10 Hz filter";
    EXPECT_DOUBLE_EQ (valueOf (current, 1), 20000.0);

    juce::ValueTree invalid;
    // An invalid tree is accepted and stays invalid: the upgrade adds no property to it.
    kiro::upgradeLegacyFilterValues (invalid);
    EXPECT_FALSE (invalid.isValid());
}
