/*
 * Polls a MeterSource every 16 ms for both channels' minimum gain reduction. Silent mono or stale
 * input is turned into 0 dB, and the value is clamped to −60..0 dB. The display jumps to deeper
 * reduction and recovers at a fixed rate. It then eases each LED's brightness and repaints only
 * when an LED visibly changes or the compressor-type colour flips.
 */
#include "ui/meters/GRLedBar.h"

#include "ui/lookandfeel/UiPalette.h"
#include "ui/meters/LedLayout.h"
#include "ui/meters/ProcessorMeterSource.h"

#include <algorithm>

namespace
{
constexpr int meterIntervalMs = 16;
constexpr ConstantColour type3LitColour { 0xFF3EACD8 };

// A null pointer means no mode parameter, so the blue colour is never used; 2.5 up to, but not
// including, 3.5 counts as type 3.
bool roundsToThree (const std::atomic<float>* rawValue) noexcept
{
    if (rawValue == nullptr)
        return false;

    const auto value = rawValue->load (std::memory_order_relaxed);
    return value >= 2.5f && value < 3.5f;
}
} // namespace

GRLedBar::GRLedBar (KIROAudioProcessor& processor)
    : GRLedBar (std::make_unique<ProcessorMeterSource> (processor))
{
}

// ownedSource is declared before source, so it is set first and source can refer into it for the
// meter's whole life.
GRLedBar::GRLedBar (std::unique_ptr<const MeterSource> ownSource)
    : ownedSource (std::move (ownSource)),
      source (*ownedSource),
      compressorTypeValue (source.getModeRawValue()),
      staleWatch (readCounter (source))
{
    startTimer (meterIntervalMs);
}

GRLedBar::GRLedBar (const MeterSource& sourceToRead)
    : source (sourceToRead),
      compressorTypeValue (source.getModeRawValue()),
      staleWatch (readCounter (source))
{
    startTimer (meterIntervalMs);
}

GRLedBar::~GRLedBar()
{
    stopTimer();
}

std::uint32_t GRLedBar::readCounter (const MeterSource& meterSource) noexcept
{
    const auto* meters = meterSource.getMeters();
    return meters != nullptr ? meters->updateCounter.load (std::memory_order_acquire) : 0u;
}

void GRLedBar::timerCallback()
{
    using namespace MeterBallistics;

    auto left = 0.0f;
    auto right = 0.0f;

    if (const auto* meters = source.getMeters())
    {
        left = meters->minGainReductionDbL.load (std::memory_order_relaxed);
        // With fewer than two bus channels, the right column mirrors the left rather than reading
        // an unused slot.
        right = source.getMainBusChannelCount() < 2 ? left : meters->minGainReductionDbR.load (std::memory_order_relaxed);
    }

    // After more than five ticks without a new engine block, both channels read as no reduction
    // instead of freezing.
    if (staleWatch.tick (readCounter (source)))
        left = right = 0.0f;

    // Non-finite values become 0 dB; −80 clamps to −60, and +1 clamps to 0.
    left = std::clamp (finiteOr (left, 0.0f), grFloorDb, 0.0f);
    right = std::clamp (finiteOr (right, 0.0f), grFloorDb, 0.0f);

    displayedDb[0] = nextGainReduction (displayedDb[0], left);
    displayedDb[1] = nextGainReduction (displayedDb[1], right);

    // Inverted, because reduction deepens downward through the descending thresholds.
    const auto leftChanged = updateLedLevels (displayedDb[0], thresholdsDb, brightness[0], true);
    const auto rightChanged = updateLedLevels (displayedDb[1], thresholdsDb, brightness[1], true);

    const auto type3 = roundsToThree (compressorTypeValue);
    const auto typeChanged = type3 != compressorType3Shown;
    compressorType3Shown = type3;

    if (leftChanged || rightChanged || typeChanged)
        repaint();
}

void GRLedBar::paint (juce::Graphics& g)
{
    std::array<juce::Colour, ledCount> litColours;
    // Every LED shares one lit colour, chosen by the type seen on the last tick.
    litColours.fill (compressorType3Shown ? type3LitColour : UiPalette::offWhite);
    paintLedColumns (g, LedLayout::forSize (getWidth(), getHeight()), brightness[0], brightness[1], litColours, false);
}
