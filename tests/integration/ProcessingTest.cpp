#include "PluginHost.h"

namespace kiro::integration
{
namespace
{
    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
} // namespace

TEST_F (HostedPluginTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set input;
        Set output;
        bool accepted;
    };

    const Case cases[] {
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
        { "stereo/5.1", Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (plugin.get().checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted);
    }
}

TEST_F (HostedPluginTest, HostThatSwitchesTheInputOffGetsSilenceBack)
{
    // A VST3 host may switch any bus off and the wrapper must cope, so the
    // plug-in's refusal of a disabled input cannot be seen from here: it keeps
    // running stereo and is fed silence.
    auto& instance = plugin.get();
    ASSERT_TRUE (instance.setBusesLayout (layoutOf (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo())));
    instance.prepareToPlay (sampleRate, blockSize);

    auto buffer = makeSine (2, 8 * blockSize, sampleRate, 1000.0, -6.0f);
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        instance.processBlock (block, midi);
    }

    ASSERT_TRUE (allFinite (buffer));
    EXPECT_LT (buffer.getMagnitude (0, buffer.getNumSamples()), juce::Decibels::decibelsToGain (-60.0f));
}

TEST_F (HostedPluginTest, QuietSignalPassesAtDefaultSettings)
{
    // -40 dBFS lies far below the default threshold, so nothing compresses.
    // At 1 kHz the default character lifts it by 1.13 dB: type "three"'s
    // audio-path peak filter (+0.50 dB) and the transformer's make-up (+0.65 dB),
    // less a trace of its saturation.
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        ASSERT_TRUE (plugin.prepare (channels, sampleRate, blockSize));

        const auto numSamples = static_cast<int> (sampleRate);
        const auto input = makeSine (channels, numSamples, sampleRate, 1000.0, -40.0f);
        auto output = input;
        plugin.process (output);

        ASSERT_TRUE (allFinite (output));

        // Judge the second half, after smoothers and filters have settled.
        const auto start = numSamples / 2;
        for (int channel = 0; channel < channels; ++channel)
            EXPECT_NEAR (rmsDb (output, channel, start, numSamples - start),
                         rmsDb (input, channel, start, numSamples - start) + 1.13f, 0.1f)
                << "channel " << channel;
    }
}

TEST_F (HostedPluginTest, HostBypassPassesAudioUnchanged)
{
    ASSERT_TRUE (plugin.prepare (2, sampleRate, blockSize));

    // A loud signal that the compressor would change, to show that it is not reached.
    const auto input = makeSine (2, 4 * blockSize, sampleRate, 440.0, -3.0f);

    auto* hostBypass = plugin.get().getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    hostBypass->setValueNotifyingHost (1.0f);

    auto output = input;
    plugin.process (output);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST_F (HostedPluginTest, LoudSignalStaysFiniteAcrossOddBlockSizes)
{
    ASSERT_TRUE (plugin.prepare (2, sampleRate, blockSize));
    auto signal = makeSine (2, 3 * blockSize, sampleRate, 100.0, 0.0f);
    juce::MidiBuffer midi;

    // Hosts hand over shorter blocks than they prepared for, down to a single sample.
    int start = 0;
    for (const auto length : { 1, 7, blockSize, 100, blockSize - 1 })
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
        plugin.get().processBlock (block, midi);
        start += length;
    }

    EXPECT_TRUE (allFinite (signal));
}
} // namespace kiro::integration
