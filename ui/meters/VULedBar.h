#pragma once

#include "ui/meters/LedLevels.h"
#include "ui/meters/MeterBallistics.h"
#include "ui/meters/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KIROAudioProcessor;

/** Output level of both channels as two columns of fifteen LEDs, lit from the
    bottom up. Polls the engine's meter block every 16 ms and repaints only
    when an LED visibly changes. */
class VULedBar final : public juce::Component,
                       public juce::Timer
{
public:
    explicit VULedBar (KIROAudioProcessor& processor);

    /** The source must outlive the meter. */
    explicit VULedBar (const MeterSource& source);

    ~VULedBar() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** LED 1 (bottom) first. */
    static constexpr LedThresholds thresholdsDb { -65.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f,
                                                  -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -3.0f, -0.5f };

    float getDisplayedLevelDb (int channel) const noexcept { return displayedDb[channel != 0 ? 1 : 0]; }
    const LedBrightness& getLedBrightness (int channel) const noexcept { return brightness[channel != 0 ? 1 : 0]; }

private:
    explicit VULedBar (std::unique_ptr<const MeterSource> ownSource);
    static std::uint32_t readCounter (const MeterSource& source) noexcept;

    std::unique_ptr<const MeterSource> ownedSource;
    const MeterSource& source;
    MeterBallistics::StaleWatch staleWatch;
    std::array<LedBrightness, 2> brightness {};
    std::array<float, 2> displayedDb { MeterBallistics::silenceDb, MeterBallistics::silenceDb };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VULedBar)
};
