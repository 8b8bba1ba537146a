/*
 * Builds the plug-in's 22 host parameters in four groups: general, compressor, advanced and
 * character. Each parameter takes its default from the defaults table, its range from the range
 * builders, and its text conversions from the text rules. Every switch is a ToggleParameter, so
 * hosts read exactly 0 or 1 back from it. The order of groups and of children within them matches
 * the host order in ids::allParameters, so moving a line here reorders the parameters for the
 * host.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/FilterSentinels.h"
#include "parameters/ParameterDefaults.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterRanges.h"
#include "parameters/ParameterText.h"
#include "parameters/ToggleParameter.h"
#include "parameters/ToggleValue.h"

namespace kiro
{
namespace
{
    using Float = juce::AudioParameterFloatAttributes;
    using Bool = juce::AudioParameterBoolAttributes;
    using Range = juce::NormalisableRange<float>;

    juce::ParameterID pid (const char* id)
    {
        // Every parameter shares version hint 0.
        return { id, 0 };
    }

    Float floatAttributes (const char* label,
                           juce::String (*toText) (float, int),
                           float (*fromText) (const juce::String&))
    {
        // The unit label and both text conversions are plain function pointers, so only
        // capture-free functions fit here.
        return Float().withLabel (label).withStringFromValueFunction (toText).withValueFromStringFunction (fromText);
    }

    Float decibelAttributes()
    {
        // Decibel parameters show two decimals and parse through the tolerant parser, so
        // unreadable text sets 0 dB.
        return floatAttributes ("dB", decibelText, parseParameterNumber);
    }

    std::unique_ptr<juce::AudioParameterFloat> decibelParameter (const char* id, const char* name, float minDb, float maxDb)
    {
        // The id is a run-time value here, so an id missing from the defaults table throws when
        // the layout is built instead of failing to compile.
        return std::make_unique<juce::AudioParameterFloat> (pid (id), name, Range (minDb, maxDb, 0.01f), defaultValueOf (id),
                                                            decibelAttributes());
    }

    std::unique_ptr<juce::AudioParameterBool> onOffParameter (const char* id, const char* name)
    {
        // The table's raw default goes through isToggleOn, so 1.0 starts the switch on and 0.0
        // starts it off.
        return std::make_unique<ToggleParameter> (pid (id), name, isToggleOn (defaultValueOf (id)),
                                                           Bool().withStringFromValueFunction (onOffText)
                                                               .withValueFromStringFunction (onOffFromText));
    }

    /** A switch whose text names its two states and whose parse looks for any of its words. */
    std::unique_ptr<juce::AudioParameterBool> namedParameter (const char* id, const char* name, const char* trueText,
                                                              const char* falseText, juce::StringArray trueWords)
    {
        // The parse is a case-insensitive substring search. For example, "soft knee" reads as
        // true, while "Hard" or any other text reads as false.
        return std::make_unique<ToggleParameter> (
            pid (id), name, isToggleOn (defaultValueOf (id)),
            Bool().withStringFromValueFunction ([trueText, falseText] (bool v, int) { return juce::String (v ? trueText : falseText); })
                .withValueFromStringFunction ([trueWords] (const juce::String& t)
                                              {
                                                  // The first word found anywhere in the text makes
                                                  // the value true.
                                                  for (const auto& word : trueWords)
                                                      if (t.containsIgnoreCase (word))
                                                          return true;
                                                  return false;
                                              }));
    }

    std::unique_ptr<juce::AudioProcessorParameterGroup> group (const char* id, const char* name)
    {
        // Groups use "/" as their separator in the names hosts show.
        return std::make_unique<juce::AudioProcessorParameterGroup> (id, name, "/");
    }
} // namespace

// This is the public counterpart of the anonymous helpers. It takes a juce::String id and uses the
// same version hint 0 that pid gives.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::NormalisableRange<float> range,
                                                               float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    // The range is moved in because the caller's copy is passed by value.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, std::move (range), defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (int defaultIndex)
{
    // The index order fixes what the stored values mean: 0 is "three", 1 "two", 2 "one", 3 "zero".
    // The default index 0 selects "three".
    return std::make_unique<juce::AudioParameterChoice> (pid (ids::mode), "Compressor Type",
                                                         juce::StringArray { "three", "two", "one", "zero" }, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeSafeModeParameter (int defaultIndex)
{
    // Index 0 is "Off", 1 "Safe", 2 "Aggro", and the table's default 1 selects "Safe".
    return std::make_unique<juce::AudioParameterChoice> (pid (ids::safeMode), "Limiter Mode",
                                                         juce::StringArray { "Off", "Safe", "Aggro" }, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    // Children are added in host order, so the first group holds the first three ids of
    // allParameters.
    auto general = group ("general", "General");
    general->addChild (onOffParameter (ids::bypassOn, "Bypass"));
    general->addChild (decibelParameter (ids::inputGain, "Input", -45.0f, 45.0f));
    general->addChild (decibelParameter (ids::outputGain, "Output", -30.0f, 30.0f));

    auto compressor = group ("compressor", "Compressor");
    // Release uses the centred range, linear from 10 to 100 ms over the lower half, and shows
    // whole milliseconds.
    compressor->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::releaseMs), "Release", makeReleaseRange(), defaultValueOf (ids::releaseMs),
                                                                       floatAttributes ("ms", millisecondText, parseParameterNumber)));
    compressor->addChild (decibelParameter (ids::threshold, "Threshold", -40.0f, 0.0f));
    // kneeHard is named for its storage, not its meaning: true selects the soft knee.
    compressor->addChild (namedParameter (ids::kneeHard, "Knee Mode", "Soft", "Hard", { "soft" }));
    // "Peak" or "peak detector" parses as true; "RMS" parses as false.
    compressor->addChild (namedParameter (ids::detectorPeak, "Detector", "Peak", "RMS", { "peak" }));
    // Only text containing "auto" selects the automatic release.
    compressor->addChild (namedParameter (ids::autoRelease, "Release Mode", "Auto", "Manual", { "auto" }));

    auto advanced = group ("advanced", "Advanced");
    advanced->addChild (onOffParameter (ids::autoGainOn, "Auto Gain"));
    // Either word matches on its own, so "Mono" alone and "Dual Mono" both parse as true, while
    // "Stereo" parses as false.
    advanced->addChild (namedParameter (ids::dualMono, "Channel Mode (ignored in mono)", "Dual Mono", "Stereo", { "dual", "mono" }));
    // Mix is stored as a fraction from 0 to 1 and shown as whole percent. Typing "50" or "50%"
    // stores 0.5.
    advanced->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::mix), "Global Mix", Range (0.0f, 1.0f, 0.001f), defaultValueOf (ids::mix),
                                                                     floatAttributes ("%", wholePercentText, percentFromText)));
    // The default is the HPF Off value 0, and typing "Off" stores that value.
    advanced->addChild (makeFloatParameter (ids::outputHpf, "Output HPF", makeOutputHpfRange(), defaultValueOf (ids::outputHpf),
                                            floatAttributes ("Hz", formatFilterFrequency::highPass, highPassFromText)));
    // The default is the LPF Off value 20001, just above the 20 kHz top of the audible span.
    advanced->addChild (makeFloatParameter (ids::outputLpf, "Output LPF", makeOutputLpfRange(), defaultValueOf (ids::outputLpf),
                                            floatAttributes ("Hz", formatFilterFrequency::lowPass, lowPassFromText)));
    // The float defaults are cast to choice indices, so the table must hold whole numbers for both
    // choices.
    advanced->addChild (makeModeParameter ((int) defaultValueOf (ids::mode)));
    advanced->addChild (makeSafeModeParameter ((int) defaultValueOf (ids::safeMode)));
    // Stored as a step number: 0 is Off, n stands for n + 9 Hz.
    advanced->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::scHpf), "Sidechain HPF", Range (0.0f, 241.0f, 1.0f), defaultValueOf (ids::scHpf),
                                                                     floatAttributes ("Hz", formatFilterFrequency::sidechain, sidechainFromText)));

    auto character = group ("character", "Character");
    // Depth uses the same dB attributes as decibelParameter but allows ±24 dB.
    character->addChild (makeFloatParameter (ids::depth, "Depth", Range (-24.0f, 24.0f, 0.01f), defaultValueOf (ids::depth), decibelAttributes()));
    character->addChild (decibelParameter (ids::tilt, "Tone", -12.0f, 12.0f));
    character->addChild (decibelParameter (ids::clarity, "Clarity", -12.0f, 12.0f));
    // Drive is stored as a fraction and shown as a percent with two decimals; for example, 0.125
    // is shown as "12.50%".
    character->addChild (makeFloatParameter (ids::drive, "Drive", Range (0.0f, 1.0f, 0.001f), defaultValueOf (ids::drive),
                                             floatAttributes ("%", twoDecimalPercentText, percentFromText)));
    // Stored 0..10, shown as 0.9 dB per unit.
    character->addChild (std::make_unique<juce::AudioParameterFloat> (pid (ids::detail), "Detail", Range (0.0f, 10.0f, 0.01f), defaultValueOf (ids::detail),
                                                                      floatAttributes ("dB", detailText, detailFromText)));
    // The table's default 1 starts the transformer on.
    character->addChild (onOffParameter (ids::trafoOn, "Transformer"));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout takes ownership of all four groups in this order.
    layout.add (std::move (general), std::move (compressor), std::move (advanced), std::move (character));
    return layout;
}
} // namespace kiro
