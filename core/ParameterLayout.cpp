/*
 * Builds the plug-in's full parameter set as four named groups (General, Compressor, Advanced,
 * Character) for an AudioProcessorValueTreeState. Small local factories give each kind of control
 * its unit label and two text functions: one formats the value for the host and one parses typed
 * text back. The formatters and parsers themselves come from ParameterText. makeFloatParameter,
 * makeModeParameter and makeSafeModeParameter are visible outside this file, so other code can
 * build parameters with the same IDs, names and choices. The order of the addChild calls fixes the
 * order in which parameters enter each group.
 */
#include "core/ParameterLayout.h"

#include "core/ParameterIds.h"
#include "core/ParameterRanges.h"
#include "core/ParameterText.h"

namespace kiro
{
namespace
{
    using Float = juce::AudioParameterFloatAttributes;
    using Bool = juce::AudioParameterBoolAttributes;

    // Every ID built here carries version hint 0, the same hint makeFloatParameter uses, so
    // parameters built by either route are declared alike.
    juce::ParameterID pid (const char* id)
    {
        return { id, 0 };
    }

    // Shared by every decibel control: values print through decibelText and typed text goes
    // through parseParameterNumber.
    Float decibelAttributes()
    {
        return Float().withLabel ("dB")
            .withStringFromValueFunction ([] (float v, int) { return decibelText (v); })
            .withValueFromStringFunction ([] (const juce::String& t) { return parseParameterNumber (t); });
    }

    // Decibel slider with a fixed 0.01 dB step. For Threshold that gives -40 to 0 with default
    // -18, and any value set on it snaps to the nearest hundredth.
    std::unique_ptr<juce::AudioParameterFloat> decibelParameter (const char* id, const char* name, float minDb, float maxDb, float defaultDb)
    {
        return makeFloatParameter (id, name, { minDb, maxDb, 0.01f }, defaultDb, decibelAttributes());
    }

    // Takes the formatter as a plain function pointer so Mix (wholePercentText) and Drive
    // (twoDecimalPercentText) share the label and the parser but print differently; both are
    // stored as 0 to 1.
    Float percentAttributes (juce::String (*toText) (float))
    {
        return Float().withLabel ("%")
            .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
            .withValueFromStringFunction ([] (const juce::String& t) { return percentFromText (t); });
    }

    // Generic two-state switch whose text comes from onOffText and onOffFromText; used for Bypass,
    // Auto Gain and Transformer.
    std::unique_ptr<juce::AudioParameterBool> onOffParameter (const char* id, const char* name, bool defaultValue)
    {
        return std::make_unique<juce::AudioParameterBool> (
            pid (id), name, defaultValue,
            Bool().withStringFromValueFunction ([] (bool v, int) { return onOffText (v); })
                .withValueFromStringFunction ([] (const juce::String& t) { return onOffFromText (t); }));
    }

    /** A switch whose text names its two states and whose parse looks for either word. */
    std::unique_ptr<juce::AudioParameterBool> namedParameter (const char* id, const char* name, bool defaultValue,
                                                              const char* trueText, const char* falseText,
                                                              juce::StringArray trueWords)
    {
        return std::make_unique<juce::AudioParameterBool> (
            pid (id), name, defaultValue,
            Bool().withStringFromValueFunction ([trueText, falseText] (bool v, int) { return juce::String (v ? trueText : falseText); })
                .withValueFromStringFunction ([trueWords] (const juce::String& t)
                                              {
                                                  // Matching is by substring and ignores case. For
                                                  // Dual Mono, 'dual' or 'mono' anywhere in the text
                                                  // gives true, so 'Mono' parses as true and 'Stereo'
                                                  // as false. Text holding none of the words, empty
                                                  // text included, gives false.
                                                  for (const auto& word : trueWords)
                                                      if (t.containsIgnoreCase (word))
                                                          return true;
                                                  return false;
                                              }));
    }

    // The '/' is the separator the group uses to join its name with its children's names.
    std::unique_ptr<juce::AudioProcessorParameterGroup> group (const char* id, const char* name)
    {
        return std::make_unique<juce::AudioProcessorParameterGroup> (id, name, "/");
    }
} // namespace

// Takes the ID as a String rather than a const char*, so callers outside this file can pass any
// ID. Range and attributes are taken whole, so the caller supplies the snapping and the text.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::NormalisableRange<float> range,
                                                               float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
}

// The choice strings are what hosts print and what typed text is matched against. Index 0,
// 'three', is the default used below. Reordering the list changes which stored index means which
// choice.
std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (pid (ids::mode), "Compressor Type",
                                                         juce::StringArray { "three", "two", "one", "zero" }, defaultIndex);
}

// The layout below passes index 1, which selects 'Safe'.
std::unique_ptr<juce::AudioParameterChoice> makeSafeModeParameter (int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (pid (ids::safeMode), "Limiter Mode",
                                                         juce::StringArray { "Off", "Safe", "Aggro" }, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    // Each group is filled completely and then moved into the layout at the end. The first string
    // is the group ID and the second is its display name.
    auto general = group ("general", "General");
    general->addChild (onOffParameter (ids::bypassOn, "Bypass", false));
    general->addChild (decibelParameter (ids::inputGain, "Input", -45.0f, 45.0f, 0.0f));
    general->addChild (decibelParameter (ids::outputGain, "Output", -30.0f, 30.0f, 0.0f));

    auto compressor = group ("compressor", "Compressor");
    // Release takes its range from makeReleaseRange with a default of 100 ms, prints through
    // millisecondText and parses with the same number reader as the decibel controls.
    compressor->addChild (makeFloatParameter (ids::releaseMs, "Release", makeReleaseRange(), 100.0f,
                                              Float().withLabel ("ms")
                                                  .withStringFromValueFunction ([] (float v, int) { return millisecondText (v); })
                                                  .withValueFromStringFunction ([] (const juce::String& t) { return parseParameterNumber (t); })));
    compressor->addChild (decibelParameter (ids::threshold, "Threshold", -40.0f, 0.0f, -18.0f));
    // kneeHard is named for its storage, not its meaning: true selects the soft knee.
    compressor->addChild (namedParameter (ids::kneeHard, "Knee Mode", false, "Soft", "Hard", { "soft" }));
    // Peak detection is on by default, so a fresh instance shows 'Peak'. Typing 'RMS' parses to
    // false because it contains no 'peak'.
    compressor->addChild (namedParameter (ids::detectorPeak, "Detector", true, "Peak", "RMS", { "peak" }));
    compressor->addChild (namedParameter (ids::autoRelease, "Release Mode", false, "Auto", "Manual", { "auto" }));

    auto advanced = group ("advanced", "Advanced");
    advanced->addChild (onOffParameter (ids::autoGainOn, "Auto Gain", false));
    advanced->addChild (namedParameter (ids::dualMono, "Channel Mode (ignored in mono)", false, "Dual Mono", "Stereo", { "dual", "mono" }));
    // Built directly rather than through makeFloatParameter. The 0.001 step gives the 0 to 1 range
    // a thousand steps, printed as whole percent, and the default 1.0 is the top of the range.
    advanced->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::mix), "Global Mix", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 1.0f,
                                                                     percentAttributes (wholePercentText)));
    // Each output filter pairs a formatter from formatFilterFrequency with its own parser, so the
    // two print and read their values differently although both are labelled Hz.
    advanced->addChild (makeFloatParameter (ids::outputHpf, "Output HPF", makeOutputHpfRange(), 0.0f,
                                            Float().withLabel ("Hz")
                                                .withStringFromValueFunction ([] (float v, int) { return formatFilterFrequency::highPass (v); })
                                                .withValueFromStringFunction ([] (const juce::String& t) { return highPassFromText (t); })));
    advanced->addChild (makeFloatParameter (ids::outputLpf, "Output LPF", makeOutputLpfRange(), 20001.0f,
                                            Float().withLabel ("Hz")
                                                .withStringFromValueFunction ([] (float v, int) { return formatFilterFrequency::lowPass (v); })
                                                .withValueFromStringFunction ([] (const juce::String& t) { return lowPassFromText (t); })));
    advanced->addChild (makeModeParameter (0));
    advanced->addChild (makeSafeModeParameter (1));
    // Sidechain HPF steps in whole hertz over a 0 to 241 range, default 0, with its own formatter
    // and parser pair.
    advanced->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::scHpf), "Sidechain HPF", juce::NormalisableRange<float> (0.0f, 241.0f, 1.0f), 0.0f,
                                                                     Float().withLabel ("Hz")
                                                                         .withStringFromValueFunction ([] (float v, int) { return formatFilterFrequency::sidechain (v); })
                                                                         .withValueFromStringFunction ([] (const juce::String& t) { return sidechainFromText (t); })));

    auto character = group ("character", "Character");
    // Depth reuses the decibel text functions but uses an inline ±24 dB range instead of going
    // through decibelParameter.
    character->addChild (makeFloatParameter (ids::depth, "Depth", { -24.0f, 24.0f, 0.01f }, 0.0f, decibelAttributes()));
    character->addChild (decibelParameter (ids::tilt, "Tone", -12.0f, 12.0f, 0.0f));
    character->addChild (decibelParameter (ids::clarity, "Clarity", -12.0f, 12.0f, 0.0f));
    character->addChild (makeFloatParameter (ids::drive, "Drive", { 0.0f, 1.0f, 0.001f }, 0.0f, percentAttributes (twoDecimalPercentText)));
    // Detail has a 0 to 10 range and a dB label, but uses its own detailText and detailFromText
    // pair rather than the shared decibel functions.
    character->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::detail), "Detail", juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f), 0.0f,
                                                                      Float().withLabel ("dB")
                                                                          .withStringFromValueFunction ([] (float v, int) { return detailText (v); })
                                                                          .withValueFromStringFunction ([] (const juce::String& t) { return detailFromText (t); })));
    character->addChild (onOffParameter (ids::trafoOn, "Transformer", true));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The groups are moved in, so the local pointers are empty after this line.
    layout.add (std::move (general), std::move (compressor), std::move (advanced), std::move (character));
    return layout;
}
} // namespace kiro
