#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace kiro::e2e
{
/** What a playing host does besides showing the window: an audio thread that
    hands the plug-in blocks of a test signal at the pace of a 48 kHz stream,
    and an automation thread that moves a few parameters as a host's
    automation lanes and control surfaces would, with and without gestures. */
class HostActivity
{
public:
    /** The plug-in must be prepared for stereo blocks of `blockSize`. */
    HostActivity (juce::AudioPluginInstance& plugin, std::vector<juce::AudioProcessorParameter*> automated,
                  juce::int64 seed, int blockSize = 512, double sampleRate = 48000.0);
    ~HostActivity();

    juce::int64 blocksProcessed() const noexcept { return blocks.load(); }
    bool outputStayedFinite() const noexcept { return ! nonFiniteOutput.load(); }

private:
    class AudioThread;
    class AutomationThread;

    std::atomic<juce::int64> blocks { 0 };
    std::atomic<bool> nonFiniteOutput { false };
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<AutomationThread> automation;

    JUCE_DECLARE_NON_COPYABLE (HostActivity)
};
} // namespace kiro::e2e
