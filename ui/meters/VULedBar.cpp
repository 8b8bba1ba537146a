/*
 * Polls a MeterSource every 16 ms for both channels' output peak. Missing, non-finite or stale
 * readings become −100 dB. Peaks show at once and fall 1.3125 dB per tick. Each LED's brightness
 * is then eased, and the meter repaints only when one visibly changes, drawing LED 1 at the
 * bottom.
 */
#include "ui/meters/VULedBar.h"

#include "ui/lookandfeel/UiPalette.h"
#include "ui/meters/LedLayout.h"
#include "ui/meters/ProcessorMeterSource.h"

namespace
{
constexpr int meterIntervalMs = 16;

// LEDs 12–14 get skyBlue and LED 15 deepBlue; the rest are offWhite.
std::array<juce::Colour, ledCount> vuLitColours()
{
    std::array<juce::Colour, ledCount> colours;
    colours.fill (UiPalette::offWhite);
    colours[11] = colours[12] = colours[13] = UiPalette::skyBlue;
    colours[14] = UiPalette::deepBlue;
    return colours;
}
} // namespace

VULedBar::VULedBar (KIROAudioProcessor& processor)
    : VULedBar (std::make_unique<ProcessorMeterSource> (processor))
{
}

VULedBar::VULedBar (std::unique_ptr<const MeterSource> ownSource)
    : ownedSource (std::move (ownSource)),
      source (*ownedSource),
      staleWatch (readCounter (source))
{
    startTimer (meterIntervalMs);
}

VULedBar::VULedBar (const MeterSource& sourceToRead)
    : source (sourceToRead),
      staleWatch (readCounter (source))
{
    startTimer (meterIntervalMs);
}

VULedBar::~VULedBar()
{
    stopTimer();
}

std::uint32_t VULedBar::readCounter (const MeterSource& meterSource) noexcept
{
    const auto* meters = meterSource.getMeters();
    return meters != nullptr ? meters->updateCounter.load (std::memory_order_acquire) : 0u;
}

void VULedBar::timerCallback()
{
    using namespace MeterBallistics;

    // Stays at silence when there is no engine.
    auto left = silenceDb;
    auto right = silenceDb;

    if (const auto* meters = source.getMeters())
    {
        left = meters->outputPeakDbL.load (std::memory_order_relaxed);
        // With fewer than two bus channels, the right column mirrors the left.
        right = source.getMainBusChannelCount() < 2 ? left : meters->outputPeakDbR.load (std::memory_order_relaxed);
    }

    // After more than five ticks with an unchanged counter, both channels fall to silence rather
    // than freezing.
    if (staleWatch.tick (readCounter (source)))
        left = right = silenceDb;

    // Displayed −10 with a reading of −40 becomes −11.3125; a reading of −5 shows at once.
    displayedDb[0] = nextVuLevel (displayedDb[0], finiteOr (left, silenceDb));
    displayedDb[1] = nextVuLevel (displayedDb[1], finiteOr (right, silenceDb));

    // Not inverted, because the thresholds ascend and LEDs light as the level rises.
    const auto leftChanged = updateLedLevels (displayedDb[0], thresholdsDb, brightness[0], false);
    const auto rightChanged = updateLedLevels (displayedDb[1], thresholdsDb, brightness[1], false);

    if (leftChanged || rightChanged)
        repaint();
}

void VULedBar::paint (juce::Graphics& g)
{
    // Built once on the first paint and shared by every VULedBar.
    static const auto litColours = vuLitColours();
    paintLedColumns (g, LedLayout::forSize (getWidth(), getHeight()), brightness[0], brightness[1], litColours, true);
}
