/*
 * Simulates what a playing host does next to the editor. One thread feeds the plug-in stereo
 * blocks of a tone with noise at a real-time pace. Another moves parameters as automation lanes
 * and control surfaces would. The audio thread writes two atomics of the owner: a block count, and
 * a flag that is set once any output sample is not finite. The test reads these through
 * blocksProcessed and outputStayedFinite. Both threads start in the constructor and stop in the
 * destructor, and the automation thread's seed is seed + 1, so its random stream differs from the
 * audio one.
 */
#include "HostActivity.h"

#include <cmath>

namespace kiro::e2e
{
class HostActivity::AudioThread final : public juce::Thread
{
public:
    // The buffer holds two channels of blockSizeIn samples, so the plug-in must already be
    // prepared for that block size.
    AudioThread (HostActivity& ownerIn, juce::AudioPluginInstance& pluginIn, juce::int64 seed, int blockSizeIn, double sampleRateIn)
        : juce::Thread ("KIRO e2e audio"), owner (ownerIn), plugin (pluginIn), random (seed), blockSize (blockSizeIn),
          sampleRate (sampleRateIn), buffer (2, blockSizeIn)
    {
    }

    void run() override
    {
        // Length of one block in milliseconds: 512 samples at 48000 Hz give about 10.67 ms.
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto due = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            // fill overwrites the whole buffer before each call, so nothing the plug-in wrote in
            // place reaches the next block.
            fill();
            plugin.processBlock (buffer, midi);
            // No MIDI is ever sent; clearing drops anything the plug-in left in the buffer.
            midi.clear();

            // Every sample of both channels is checked, and once the flag is set nothing here
            // clears it.
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        owner.nonFiniteOutput = true;

            ++owner.blocks;

            // The pace of a sound card; after a stall it goes on from now rather than catching up.
            due += blockMs;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            // When the thread has fallen more than 100 ms behind, the schedule restarts from now
            // instead of sending a burst of catch-up blocks. Otherwise it waits until the block is
            // due, and always at least 1 ms.
            if (now > due + 100.0)
                due = now;
            else if (due > now)
                wait (juce::jmax (1, (int) (due - now)));
        }
    }

private:
    /** A tone with some noise whose level changes every half second or so:
        silence, quiet, the threshold's region, full scale and above it. */
    void fill()
    {
        // blocksLeftAtLevel starts at 0, so the first call picks a level. Each level then lasts 20
        // to 79 blocks, about 0.21 to 0.84 s at 512 samples and 48 kHz.
        if (--blocksLeftAtLevel <= 0)
        {
            static constexpr float levelsDb[] { -200.0f, -50.0f, -24.0f, -12.0f, -3.0f, 0.0f, 6.0f };
            // The -200 dB entry gives a gain of exactly 0, since decibelsToGain returns 0 at the
            // minus-infinity level passed here. The +6 dB entry gives about 2.0, above full scale.
            gain = juce::Decibels::decibelsToGain (levelsDb[random.nextInt ((int) std::size (levelsDb))], -200.0f);
            blocksLeftAtLevel = 20 + random.nextInt (60);
            // The frequency is 40 to 4039 Hz, turned into radians per sample.
            phaseStep = juce::MathConstants<double>::twoPi * (40.0 + random.nextInt (4000)) / sampleRate;
        }

        for (int i = 0; i < blockSize; ++i)
        {
            const auto tone = (float) std::sin (phase);
            phase += phaseStep;
            // Keeping the phase within one turn stops it from growing and losing precision over a
            // long run.
            if (phase > juce::MathConstants<double>::twoPi)
                phase -= juce::MathConstants<double>::twoPi;

            // Left is 80 % tone and 20 % noise, right is 60 % and 40 %, so the channels differ.
            // Before gain, each channel's peak is at most 1.0.
            buffer.setSample (0, i, gain * (0.8f * tone + 0.2f * (random.nextFloat() * 2.0f - 1.0f)));
            buffer.setSample (1, i, gain * (0.6f * tone + 0.4f * (random.nextFloat() * 2.0f - 1.0f)));
        }
    }

    HostActivity& owner;
    juce::AudioPluginInstance& plugin;
    juce::Random random;
    const int blockSize;
    const double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float gain = 0.0f;
    int blocksLeftAtLevel = 0;
    // Phase carries over from block to block, so the sine continues across block boundaries.
    double phase = 0.0, phaseStep = 0.0;
};

//==============================================================================
class HostActivity::AutomationThread final : public juce::Thread
{
public:
    AutomationThread (std::vector<juce::AudioProcessorParameter*> automatedIn, juce::int64 seed)
        : juce::Thread ("KIRO e2e automation"), automated (std::move (automatedIn)), random (seed)
    {
    }

    void run() override
    {
        // With no parameters to move, the thread returns at once.
        while (! threadShouldExit() && ! automated.empty())
        {
            auto* parameter = automated[(size_t) random.nextInt ((int) automated.size())];

            // Of ten outcomes, two (20 %) set a value without a gesture, three (30 %) make a
            // gesture of short moves, and five (50 %) wrap one jump in a gesture.
            switch (random.nextInt (10))
            {
                case 0:
                case 1:
                    // A lane read back without touch: values alone.
                    parameter->setValueNotifyingHost (random.nextFloat());
                    break;

                case 2:
                case 3:
                case 4:
                {
                    // A fader on a control surface: a gesture around a short movement.
                    parameter->beginChangeGesture();
                    auto value = random.nextFloat();
                    // Each move shifts the value by at most ±0.1, clamped to 0..1. With 15 ms
                    // waits, the gesture lasts about 90 ms. Leaving early on exit still reaches
                    // endChangeGesture.
                    for (int i = 0; i < 6 && ! threadShouldExit(); ++i)
                    {
                        value = juce::jlimit (0.0f, 1.0f, value + (random.nextFloat() - 0.5f) * 0.2f);
                        parameter->setValueNotifyingHost (value);
                        wait (15);
                    }
                    parameter->endChangeGesture();
                    break;
                }

                default:
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (random.nextFloat());
                    parameter->endChangeGesture();
                    break;
            }

            // Between 30 and 119 ms between actions.
            wait (30 + random.nextInt (90));
        }
    }

private:
    std::vector<juce::AudioProcessorParameter*> automated;
    juce::Random random;
};

//==============================================================================
HostActivity::HostActivity (juce::AudioPluginInstance& plugin, std::vector<juce::AudioProcessorParameter*> automated,
                            juce::int64 seed, int blockSize, double sampleRate)
    : audio (std::make_unique<AudioThread> (*this, plugin, seed, blockSize, sampleRate)),
      automation (std::make_unique<AutomationThread> (std::move (automated), seed + 1))
{
    // The audio thread gets the highest priority, like a host's audio callback.
    audio->startThread (juce::Thread::Priority::highest);
    automation->startThread();
}

HostActivity::~HostActivity()
{
    // Automation stops first, then audio, each given up to 5000 ms to leave its loop.
    automation->stopThread (5000);
    audio->stopThread (5000);
}
} // namespace kiro::e2e
