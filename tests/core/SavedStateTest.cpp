/*
 * Tests how KIROAudioProcessor saves and restores its whole state. That state is two slots, A and
 * B, each with a preset path, a base of reference values, a dirty mark and a diff mask, plus
 * session values such as the active slot, bypass and the shortcut setting. States are built with
 * makeState from attributes and from slot blocks made by slotBlockText and slotXml, then passed to
 * restoreState, and saveState gives the bytes to compare. The last test feeds malformed and
 * hostile blobs and requires the saved bytes to come out exactly as they went in.
 */
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
// The bit for mix in a slot's diff mask: 1u << 8 is the mask when only mix differs from the base.
constexpr int mixBit = 8;

// Slot A holds threshold -12 dB, slot B threshold -6 dB.
const auto slotAText = [] { return slotBlockText (slotXml ({ { "threshold", "-12" }, { "mix", "0.5" } })); };
// Slot B's block holds only threshold, so every other parameter falls back to the live value when
// it is read.
const auto slotBText = [] { return slotBlockText (slotXml ({ { "threshold", "-6" } })); };

// Gives the normalised 0..1 value for a threshold in dB. Base strings and base values use this
// scale, as the base tests below compare.
float normalisedThreshold (KIROAudioProcessor& processor, float db)
{
    return processor.parameterState.getParameter (ids::threshold)->convertTo0to1 (db);
}

/** A processor with both slots, references, keys and marks set to values
    that differ from a fresh one, so that any change is visible in its save. */
void makeEventful (KIROAudioProcessor& processor)
{
    // Slot A's base is taken before threshold moves, so the move to -10 shows as a difference from
    // that base.
    processor.ensureSlotBase (kiro::slotA);
    setRealValue (processor, ids::threshold, -10.0f);
    processor.setSlotPresetPath (kiro::slotA, "Factory/Smooth");
    processor.switchToSlotB();
    setRealValue (processor, ids::mix, 0.5f);
    setRealValue (processor, ids::outputHpf, 120.0f);
    processor.setSlotPresetPath (kiro::slotB, "User/Mine");
    // Bypass is set after switching to B, and it still reads 1 after switching back to A in the
    // round trip.
    setRealValue (processor, ids::bypassOn, 1.0f);
    processor.uiShortcutsState = 0;
    // Pumps the message loop for 50 ms so that message-thread work queued by these changes can run
    // before the caller saves.
    pumpMessages (50);
}
} // namespace

TEST (SavedState, RoundTripRestoresBothSlotsAndTheSession)
{
    KIROAudioProcessor original;
    makeEventful (original);
    const auto saved = saveState (original);

    KIROAudioProcessor restored;
    restoreState (restored, saved);

    EXPECT_FALSE (restored.isStateA);
    EXPECT_EQ (realValue (restored, ids::mix), 0.5f);
    EXPECT_EQ (realValue (restored, ids::outputHpf), 120.0f);
    // -18 is slot B's threshold, which never took the -10 set while A was active.
    EXPECT_EQ (realValue (restored, ids::threshold), -18.0f);
    EXPECT_EQ (realValue (restored, ids::bypassOn), 1.0f);
    EXPECT_EQ (restored.uiShortcutsState.load(), 0);
    EXPECT_FALSE (restored.isDirtyHoldActive());

    for (const auto slot : { kiro::slotA, kiro::slotB })
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (restored.getSlotPresetPath (slot), original.getSlotPresetPath (slot));
        EXPECT_EQ (restored.getSlotBaseString (slot), original.getSlotBaseString (slot));
        EXPECT_EQ (restored.isSlotDirty (slot), original.isSlotDirty (slot));
        EXPECT_EQ (restored.getSlotDiffMask (slot), original.getSlotDiffMask (slot));
        // Both slots are expected to be dirty after makeEventful, and their marks must survive the
        // round trip.
        EXPECT_TRUE (restored.isSlotDirty (slot));
    }

    // Saving the restored processor gives the same bytes, so a restore keeps everything a save
    // writes.
    EXPECT_EQ (saveState (restored), saved);

    restored.switchToSlotA();
    // Switching to A brings back its -10 while bypass stays at 1, which shows bypass belongs to
    // the session and not to a slot.
    EXPECT_EQ (realValue (restored, ids::threshold), -10.0f);
    EXPECT_EQ (realValue (restored, ids::bypassOn), 1.0f);
}

TEST (SavedState, IsStateAChoosesTheActiveSlotByTheBoolRule)
{
    struct Case
    {
        const char* value; // nullptr: attribute absent
        bool slotA;
    };

    // Only "false", "0" and "no" select slot B. " 1" with a leading space, "True", "yes" and a
    // missing attribute all select A.
    for (const auto& c : { Case { "false", false }, Case { "0", false }, Case { "no", false },
                           Case { "yes", true }, Case { " 1", true }, Case { "True", true }, Case { nullptr, true } })
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "absent");
        KIROAudioProcessor processor;
        auto state = makeState ({}, slotAText(), slotBText());
        if (c.value != nullptr)
            state->setAttribute ("isStateA", c.value);

        restoreState (processor, *state);
        EXPECT_EQ (processor.isStateA.load(), c.slotA);
        // The flag is also copied into the parameter state tree.
        EXPECT_EQ ((bool) processor.parameterState.state[ids::isStateA], c.slotA);
        // Slot A's -12 against B's -6 shows which slot's values are live.
        EXPECT_EQ (realValue (processor, ids::threshold), c.slotA ? -12.0f : -6.0f);
    }
}

TEST (SavedState, OneUsableSlotIsCopiedIntoTheOther)
{
    KIROAudioProcessor processor;
    // B's block cannot be parsed, so A becomes active despite isStateA being "0", and A's values,
    // presetAPath, dirty mark and base are copied into B.
    restoreState (processor, *makeState ({ { "isStateA", "0" }, { "presetAPath", "User/X" }, { "dirtyA", "1" },
                                            { "baseA", "threshold=0.1" } },
                                          slotAText(), "not a block"));

    EXPECT_TRUE (processor.isStateA); // B was named but is unusable
    EXPECT_EQ (realValue (processor, ids::threshold), -12.0f);
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "User/X");
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotB));
    EXPECT_EQ (processor.getSlotBaseString (kiro::slotB), processor.getSlotBaseString (kiro::slotA));

    processor.switchToSlotB();
    EXPECT_EQ (realValue (processor, ids::threshold), -12.0f);
    EXPECT_EQ (realValue (processor, ids::mix), 0.5f);
}

TEST (SavedState, PresetKeysFallBackFromPathToShortAttributeToDefault)
{
    KIROAudioProcessor processor;
    // A missing presetAPath falls back to presetA. An empty presetBPath is used as it is, so
    // presetB is ignored. With neither attribute given, slot A gets Factory/Default.
    restoreState (processor, *makeState ({ { "presetA", "User/Old" }, { "presetBPath", "" }, { "presetB", "User/Ignored" } },
                                          slotAText(), slotBText()));
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotA), "User/Old");
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotB), "");

    restoreState (processor, *makeState ({}, slotAText()));
    EXPECT_EQ (processor.getSlotPresetPath (kiro::slotA), "Factory/Default");
}

TEST (SavedState, DirtyMarksAreReadOnlyWithAValidBase)
{
    struct Case
    {
        const char* dirty; // nullptr: attribute absent
        const char* base;
        bool expected;
    };

    // dirtyA follows the bool rule, but only with a valid base: a bad number, disagreeing
    // duplicates, an unknown id or an empty base clear it, while equal duplicates are fine. A base
    // exists in every case.
    const Case cases[] = {
        { "yes", "threshold=0.7", true },
        { " 1", "threshold=0.7", true },
        { "no", "threshold=0.7", false },
        { "", "threshold=0.7", false },
        { nullptr, "threshold=0.7", false },
        { "1", "threshold=abc", false },
        { "1", "inputGain=0.5;inputGain=0.6", false },
        { "1", "inputGain=0.5;inputGain=0.5", true },
        { "1", "unknownId=0.5", false },
        { "1", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dirty != nullptr ? c.dirty : "absent") + " / " + c.base);
        KIROAudioProcessor processor;

        // Slot A stays inactive, so its restored mark is kept as read.
        auto state = makeState ({ { "isStateA", "0" }, { "baseA", c.base } }, slotAText(), slotBText());
        if (c.dirty != nullptr)
            state->setAttribute ("dirtyA", c.dirty);

        restoreState (processor, *state);
        EXPECT_EQ (processor.isSlotDirty (kiro::slotA), c.expected);
        EXPECT_TRUE (processor.hasSlotBase (kiro::slotA));
    }
}

TEST (SavedState, BaseEntriesNotGivenKeepTheSlotsOwnValues)
{
    KIROAudioProcessor processor;
    // mix=3 is clamped to a base of 1. threshold, missing from the base, takes slot A's own -12,
    // so only mix differs, since A's mix is 0.5.
    restoreState (processor, *makeState ({ { "isStateA", "0" }, { "baseA", "mix=3" } }, slotAText(), slotBText()));

    const auto mix = kiro::trackedParameterIndex (ids::mix);
    const auto threshold = kiro::trackedParameterIndex (ids::threshold);
    EXPECT_EQ (processor.getSlotBaseValue (kiro::slotA, mix), 1.0f);
    EXPECT_FLOAT_EQ (processor.getSlotBaseValue (kiro::slotA, threshold), normalisedThreshold (processor, -12.0f));
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 1u << mixBit);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA)); // no dirtyA given

    // An invalid base references the slot's own values: nothing differs.
    restoreState (processor, *makeState ({ { "isStateA", "0" }, { "baseA", "mix=abc" }, { "dirtyA", "1" } },
                                          slotAText(), slotBText()));
    // With the invalid base, each base value equals the slot's own value, so mix's base is 0.5 and
    // dirtyA "1" has no effect.
    EXPECT_EQ (processor.getSlotDiffMask (kiro::slotA), 0u);
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));
    EXPECT_EQ (processor.getSlotBaseValue (kiro::slotA, mix), 0.5f);
}

TEST (SavedState, TheActiveSlotsMarkIsRecomputedFromTheLiveValues)
{
    KIROAudioProcessor processor;
    // The normalised -12 is written with nine decimal places, so that a base parsed from it
    // matches the live value.
    const auto reference = juce::String (normalisedThreshold (processor, -12.0f), 9);

    // isStateA is absent, so A is active and its mark is worked out again: a base equal to the
    // live value clears dirtyA "1", and a base of 0.1 sets the mark despite dirtyA "0".
    restoreState (processor, *makeState ({ { "dirtyA", "1" }, { "baseA", "threshold=" + reference } }, slotAText(), slotBText()));
    EXPECT_FALSE (processor.isSlotDirty (kiro::slotA));

    restoreState (processor, *makeState ({ { "dirtyA", "0" }, { "baseA", "threshold=0.1" } }, slotAText(), slotBText()));
    EXPECT_TRUE (processor.isSlotDirty (kiro::slotA));
    EXPECT_NE (processor.getSlotDiffMask (kiro::slotA), 0u);
}

TEST (SavedState, LegacySlotsReadTheOldFilterValuesAsOff)
{
    KIROAudioProcessor processor;
    const auto filters = { std::pair { "outputHpf", "10" }, std::pair { "outputLpf", "20000" } };

    // With slotXml's flag false, the slot's filter values of 10 and 20000 read as 0 and 20001.
    // With it true, they are kept as written.
    restoreState (processor, *makeState ({}, slotBlockText (slotXml (filters, false))));
    EXPECT_EQ (realValue (processor, ids::outputHpf), 0.0f);
    EXPECT_EQ (realValue (processor, ids::outputLpf), 20001.0f);

    restoreState (processor, *makeState ({}, slotBlockText (slotXml (filters, true))));
    EXPECT_EQ (realValue (processor, ids::outputHpf), 10.0f);
    EXPECT_EQ (realValue (processor, ids::outputLpf), 20000.0f);
}

TEST (SavedState, ShortcutSwitchYieldsToThePreferenceFile)
{
    struct Case
    {
        const char* value; // nullptr: attribute absent
        int before;
        int expected;
    };

    // When the current state is 0 or 1, the attribute decides: "0" and "abc" give 0, while a
    // missing attribute, "7" and " -3" give 1. States 2 and 3 are kept whatever the attribute
    // says.
    for (const auto& c : { Case { "0", 1, 0 }, Case { "7", 0, 1 }, Case { nullptr, 0, 1 }, Case { " -3", 0, 1 },
                           Case { "abc", 1, 0 }, Case { "0", 3, 3 }, Case { "1", 2, 2 } })
    {
        SCOPED_TRACE (juce::String (c.value != nullptr ? c.value : "absent") + " from " + juce::String (c.before));
        KIROAudioProcessor processor;
        processor.uiShortcutsState = c.before;

        auto state = makeState ({}, slotAText());
        if (c.value != nullptr)
            state->setAttribute ("uiShortcutsEnabled", c.value);

        restoreState (processor, *state);
        EXPECT_EQ (processor.uiShortcutsState.load(), c.expected);
    }
}

TEST (SavedState, BypassComesFromTheStateOrStaysAsItWas)
{
    KIROAudioProcessor processor;

    // globalBypassOn sets bypass. A state without it leaves bypass at its previous 1 while the
    // slot values still load, and "no" turns bypass off.
    restoreState (processor, *makeState ({ { "globalBypassOn", "1" } }, slotAText()));
    EXPECT_EQ (realValue (processor, ids::bypassOn), 1.0f);

    restoreState (processor, *makeState ({}, slotBText()));
    EXPECT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    EXPECT_EQ (realValue (processor, ids::threshold), -6.0f);

    restoreState (processor, *makeState ({ { "globalBypassOn", "no" } }, slotAText()));
    EXPECT_EQ (realValue (processor, ids::bypassOn), 0.0f);
}

TEST (SavedState, MissingParametersTakeTheLiveValues)
{
    KIROAudioProcessor processor;
    setRealValue (processor, ids::depth, 6.0f);

    // depth is not in slot A's block, so it keeps its live value of 6.
    restoreState (processor, *makeState ({}, slotAText()));
    EXPECT_EQ (realValue (processor, ids::depth), 6.0f);
    EXPECT_EQ (realValue (processor, ids::threshold), -12.0f);
}

//==============================================================================
TEST (SavedState, UnusableStatesChangeNothing)
{
    const auto validSlot = slotAText();
    // withSlot puts text as slot A of an otherwise valid state, and withSlotXml first packs XML
    // into a slot block.
    const auto withSlot = [] (const juce::String& text) { return toBinaryBlock (*makeState ({}, text)); };
    const auto withSlotXml = [&] (const juce::String& xml) { return withSlot (slotBlockText (xml)); };

    const auto valid = toBinaryBlock (*makeState ({}, validSlot));

    juce::MemoryBlock randomBytes (512);
    // The fixed seed gives the same 512 bytes on every run.
    juce::Random random (42);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // Bytes that are not UTF-8 inside an otherwise valid state.
    auto invalidUtf8 = rawXmlBlock ("<KiroState presetAPath=\"@@\"><STATE_A>" + validSlot + "</STATE_A></KiroState>");
    // Swaps the @@ placeholder for 0xff 0xfe, which is not valid UTF-8, and keeps the rest of the
    // state valid.
    for (size_t i = 0; i + 1 < invalidUtf8.getSize(); ++i)
    {
        if (invalidUtf8[i] == '@' && invalidUtf8[i + 1] == '@')
        {
            invalidUtf8[i] = (char) 0xff;
            invalidUtf8[i + 1] = (char) 0xfe;
        }
    }

    const auto deepNesting = juce::String::repeatedString ("<a>", 200000);

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };

    // The cases break each layer in turn: the binary wrapper, the outer KiroState XML, the
    // count-dot-base64 form of a slot block and the slot's parameter XML.
    const Case cases[] = {
        { "empty", {} },
        { "random bytes", randomBytes },
        { "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "root in other case", rawXmlBlock ("<kirostate><STATE_A>" + validSlot + "</STATE_A></kirostate>") },
        { "parameter tree as root", toBinaryBlock (*juce::parseXML (slotXml ({ { "threshold", "-3" } }))) },
        { "no slots", toBinaryBlock (juce::XmlElement ("KiroState")) },
        { "negative byte count", withSlot ("-1.AAAA") },
        { "huge byte count", withSlot ("99999999999.AAAA") },
        { "count beyond payload", withSlot ("4000." + validSlot.fromFirstOccurrenceOf (".", false, false)) },
        { "count not decimal", withSlot ("1e3.AAAA") },
        { "no count", withSlot (".AAAA") },
        { "not base-64", withSlot ("hello world") },
        { "slot is not a block", withSlot ("12.AAAAAAAAAAAAAAAA") },
        { "slot root type", withSlotXml ("<STATE><PARAM id=\"threshold\" value=\"-3\"/></STATE>") },
        { "slot root in other case", withSlotXml (slotXml ({ { "threshold", "-3" } }).replace ("PARAMETERS_KIRO", "parameters_kiro")) },
        { "value not a number", withSlotXml (slotXml ({ { "threshold", "abc" } })) },
        { "unknown id", withSlotXml (slotXml ({ { "notAParameter", "1" } })) },
        { "duplicate ids disagree", withSlotXml (slotXml ({ { "mix", "0.2" }, { "mix", "0.3" } })) },
        { "foreign element", withSlotXml ("<PARAMETERS_KIRO><PARAM id=\"mix\" value=\"0.2\"/><EVIL/></PARAMETERS_KIRO>") },
        { "nested element", withSlotXml ("<PARAMETERS_KIRO><PARAM id=\"mix\" value=\"0.2\"><X/></PARAM></PARAMETERS_KIRO>") },
        { "slot with entity", withSlot (rawXmlBlock ("<!DOCTYPE x [<!ENTITY e \"-3\">]><PARAMETERS_KIRO><PARAM id=\"threshold\" value=\"&e;\"/></PARAMETERS_KIRO>").toBase64Encoding()) },
        { "state with doctype", rawXmlBlock ("<!DOCTYPE KiroState SYSTEM \"/etc/passwd\"><KiroState><STATE_A>" + validSlot + "</STATE_A></KiroState>") },
        { "deep nesting", rawXmlBlock ("<KiroState>" + deepNesting) },
        { "processing instruction in the body", rawXmlBlock ("<KiroState><STATE_A><?x?>" + validSlot + "</STATE_A></KiroState>") },
        { "unterminated character reference", rawXmlBlock ("<KiroState><STATE_A>" + validSlot + "</STATE_A></KiroState>&#x4") },
        { "binary attribute in a slot", withSlotXml (slotXml ({ { "threshold", "-3" } }).replace ("<PARAM ", "<PARAM base64:x=\"99999999.AAAA\" ")) },
        { "invalid utf-8", invalidUtf8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KIROAudioProcessor processor;
        makeEventful (processor);
        // The processor is prepared first, and in that prepared state the checks below expect no
        // engine reset to be pending.
        processor.prepareToPlay (48000.0, 64);
        const auto before = saveState (processor);

        restoreState (processor, c.blob);
        // The same data is also passed with a negative size, which must change nothing either.
        processor.setStateInformation (c.blob.getData(), -5);

        // The saved bytes must match exactly, no dirty hold may start and no engine reset may be
        // queued.
        EXPECT_EQ (saveState (processor), before);
        EXPECT_FALSE (processor.isDirtyHoldActive());
        EXPECT_FALSE (processor.isEngineResetPending());
    }
}
