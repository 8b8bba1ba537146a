#pragma once

#include "ui/meters/LedLevels.h"
#include "ui/meters/MeterBallistics.h"
#include "ui/meters/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KIROAudioProcessor;

/** Gain reduction of both channels as two columns of fifteen LEDs, lit from
    the top down; blue while compressor type 3 is selected. Polls the engine's
    meter block every 16 ms and repaints only when something visibly changes. */
class GRLedBar final : public juce::Component,
                       public juce::Timer
{
public:
    explicit GRLedBar (KIROAudioProcessor& processor);

    /** The source must outlive the meter. */
    explicit GRLedBar (const MeterSource& source);

    ~GRLedBar() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** LED 1 (top) first. */
    static constexpr LedThresholds thresholdsDb { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -8.0f,
                                                  -10.0f, -12.0f, -14.0f, -16.0f, -18.0f, -20.0f, -24.0f };

    float getDisplayedReductionDb (int channel) const noexcept { return displayedDb[channel != 0 ? 1 : 0]; }
    const LedBrightness& getLedBrightness (int channel) const noexcept { return brightness[channel != 0 ? 1 : 0]; }
    bool isCompressorType3Shown() const noexcept { return compressorType3Shown; }

private:
    explicit GRLedBar (std::unique_ptr<const MeterSource> ownSource);
    static std::uint32_t readCounter (const MeterSource& source) noexcept;

    std::unique_ptr<const MeterSource> ownedSource;
    const MeterSource& source;
    const std::atomic<float>* compressorTypeValue = nullptr;
    bool compressorType3Shown = false;
    MeterBallistics::StaleWatch staleWatch;
    std::array<LedBrightness, 2> brightness {};
    std::array<float, 2> displayedDb {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLedBar)
};
