/*
 * Exercises KIROAudioProcessor with no host: which bus layouts it accepts, how it treats blocks
 * before preparation, after release or with too many channels, how a reset request is consumed,
 * and what meter, program and fresh-state values it exposes. Blocks are filled with seeded noise,
 * so a block that was silenced shows as zero magnitude.
 */
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// One input and one output bus, the shape checkBusesLayoutSupported is given here.
Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

juce::AudioBuffer<float> makeNoise (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // The fixed seed makes the noise the same on every run; nextFloat minus 0.5 gives samples from
    // -0.5 up to just below 0.5.
    juce::Random random (7);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}
} // namespace

TEST (KIROAudioProcessor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    KIROAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    // Input and output must match and be mono or stereo; a disabled input, mismatched widths and
    // 5.1 are refused.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (juce::AudioChannelSet::disabled(), stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (stereo, mono)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (surround, surround)));
}

TEST (KIROAudioProcessor, SilencesBlocksWhileUnpreparedOrWithTooManyChannels)
{
    KIROAudioProcessor processor;
    juce::MidiBuffer midi;

    auto unprepared = makeNoise (2, 64);
    processor.processBlock (unprepared, midi);
    // Untouched noise would give a non-zero magnitude, so zero shows the block was cleared.
    EXPECT_EQ (unprepared.getMagnitude (0, 64), 0.0f);

    processor.prepareToPlay (48000.0, 64);
    auto threeChannels = makeNoise (3, 64);
    processor.processBlock (threeChannels, midi);
    EXPECT_EQ (threeChannels.getMagnitude (0, 64), 0.0f);

    processor.releaseResources();
    auto released = makeNoise (2, 64);
    processor.processBlock (released, midi);
    EXPECT_EQ (released.getMagnitude (0, 64), 0.0f);
}

TEST (KIROAudioProcessor, PreparedBlockSizeIsAtLeastOne)
{
    KIROAudioProcessor processor;
    // A requested size of 0 is raised to 1; every larger size is kept as given.
    for (const auto& [requested, expected] : { std::pair { 0, 1 }, { 1, 1 }, { 2, 2 }, { 512, 512 } })
    {
        processor.prepareToPlay (44100.0, requested);
        EXPECT_EQ (processor.getPreparedBlockSize(), expected) << requested;
    }
}

TEST (KIROAudioProcessor, ResetRequestSurvivesEmptyBlocksButNotPrepare)
{
    KIROAudioProcessor processor;
    juce::MidiBuffer midi;

    processor.requestEngineReset();
    processor.prepareToPlay (48000.0, 32);
    // prepareToPlay clears a pending reset request.
    EXPECT_FALSE (processor.isEngineResetPending());

    processor.requestEngineReset();
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    // An empty block leaves the request pending; the next block with samples consumes it.
    EXPECT_TRUE (processor.isEngineResetPending());

    auto block = makeNoise (2, 32);
    processor.processBlock (block, midi);
    EXPECT_FALSE (processor.isEngineResetPending());
}

TEST (KIROAudioProcessor, ReleaseResourcesDropsTheMetersToSilence)
{
    KIROAudioProcessor processor;
    juce::MidiBuffer midi;
    processor.prepareToPlay (48000.0, 64);
    auto block = makeNoise (2, 64);
    processor.processBlock (block, midi);

    const auto before = processor.getMeterUpdateCounter();
    processor.releaseResources();

    // Release sets output levels to -100 dB and gain reduction to 0, and advances the meter
    // counter by exactly one.
    EXPECT_EQ (processor.getOutputLevelDb (0), -100.0f);
    EXPECT_EQ (processor.getOutputLevelDb (1), -100.0f);
    EXPECT_EQ (processor.getGainReductionDb (0), 0.0f);
    EXPECT_EQ (processor.getGainReductionDb (1), 0.0f);
    EXPECT_EQ (processor.getMeterUpdateCounter(), before + 1);
}

TEST (KIROAudioProcessor, HasOneNamedProgramThatNothingChanges)
{
    KIROAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // setCurrentProgram is ignored: the program stays at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (KIROAudioProcessor, FreshTreeCarriesSentinelVersionAndActiveSlot)
{
    KIROAudioProcessor processor;
    const auto& tree = processor.parameterState.state;
    EXPECT_TRUE (tree.hasType (kiro::ids::treeType));
    // A fresh tree already carries sentinel version 1 and the A slot flag, and the processor
    // exposes 22 parameters.
    EXPECT_EQ ((int) tree[kiro::ids::filterOffSentinelsVersion], 1);
    EXPECT_TRUE ((bool) tree[kiro::ids::isStateA]);
    EXPECT_EQ (processor.getParameters().size(), 22);
}
