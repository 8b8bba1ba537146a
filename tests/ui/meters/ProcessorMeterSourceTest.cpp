/*
 * Checks that ProcessorMeterSource exposes meters, a mode value and a two-channel main bus from a
 * live KIROAudioProcessor, and that the VU and gain-reduction LED bars built on the processor
 * follow what processing does. Audio blocks go through processBlock, and each bar's timerCallback
 * is called by hand after every block, so the displays update without a running timer.
 */
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "ui/meters/GRLedBar.h"
#include "ui/meters/ProcessorMeterSource.h"
#include "ui/meters/VULedBar.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ProcessorMeterSource, MetersFollowTheLiveEngineAndCompressorType)
{
    KIROAudioProcessor processor;
    const ProcessorMeterSource source (processor);
    ASSERT_NE (source.getMeters(), nullptr);
    ASSERT_NE (source.getModeRawValue(), nullptr);
    EXPECT_EQ (source.getMainBusChannelCount(), 2);

    processor.prepareToPlay (48000.0, 512);
    VULedBar vu (processor);
    GRLedBar gr (processor);

    // A loud block far above the threshold: output level and reduction both show.
    processor.parameterState.getParameter (kiro::ids::threshold)->setValueNotifyingHost (0.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Twenty 512-sample blocks at 48 kHz give the meters about 213 ms of signal to settle on.
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.9f * std::sin (static_cast<float> (i) * 0.05f));
        processor.processBlock (buffer, midi);
        vu.timerCallback();
        gr.timerCallback();
    }

    EXPECT_GT (vu.getDisplayedLevelDb (0), -40.0f);
    EXPECT_LT (gr.getDisplayedReductionDb (0), -0.5f);

    // After the mode change one more gr tick is enough for the type-3 indicator to show; no audio
    // is processed in between.
    processor.parameterState.getParameter (kiro::ids::mode)->setValueNotifyingHost (1.0f);   // the last of the four types
    gr.timerCallback();
    EXPECT_TRUE (gr.isCompressorType3Shown());
}
