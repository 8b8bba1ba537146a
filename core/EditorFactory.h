#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KIROAudioProcessor;

/** The plug-in's window for a processor, owned by the caller. Declared here
    for the processor's createEditor and defined by the editor, which sits
    above the core and may therefore not be included by it. */
juce::AudioProcessorEditor* createKiroEditor (KIROAudioProcessor& processor);
