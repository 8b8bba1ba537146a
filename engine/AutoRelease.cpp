#include "engine/AutoRelease.h"

namespace kiro::engine
{
namespace
{
    float perSampleCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) std::exp (-1.0 / (seconds * sampleRate));
    }
} // namespace

void AutoRelease::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    samples.sampleRate = sampleRate;
    samples.floorCache.invalidate();

    for (auto& detector : detectors)
        detector.prepare (sampleRate);

    samples.coefficientSmoothing = perSampleCoefficient (sampleRate, 0.010);
    samples.slowCoefficient = perSampleCoefficient (sampleRate, 0.040);
    samples.fastCoefficient = perSampleCoefficient (sampleRate, 0.008);
    samples.shortestSecondHoldCap = nearestInt (4.0 * sampleRate / 1000.0);
    reset();
}

void AutoRelease::reset() noexcept
{
    for (auto& detector : detectors)
        detector.restartAt (0.0f);

    for (auto& smoother : samples.smoothers)
        smoother = {};

    for (auto& result : samples.results)
        result = {};

    for (auto& pending : resultPending)
        pending = false;

    for (int ch = 0; ch < 2; ++ch)
        samples.slowEnvelope[ch] = samples.fastEnvelope[ch] = 0.0f;

    clearStatistics();
    probeDetectors();
    samplesProbe = samples.probe();
}

void AutoRelease::clearStatistics() noexcept
{
    stored = {};
    running = {};
}

void AutoRelease::updateDetectors (int compressorType, ChannelLinking linking) noexcept
{
    pendingRule = programmeRuleForType (compressorType);
    detectors[linked].advance (pendingRule, stored.levelBoth, stored.reductionDbBoth);
    detectors[left].advance (pendingRule, stored.levelL, stored.reductionDbL);
    detectors[right].advance (pendingRule, stored.levelR, stored.reductionDbR);
    probeDetectors();

    for (auto& pending : resultPending)
        pending = true;

    if (linking == ChannelLinking::linked)
    {
        settleResult (linked);
    }
    else
    {
        settleResult (left);

        if (linking == ChannelLinking::dualMono)
            settleResult (right);
    }
}

void AutoRelease::settleResult (int detector) noexcept
{
    if (! resultPending[detector])
        return;

    samples.results[detector] = detectors[detector].result (pendingRule);
    resultPending[detector] = false;
}

float AutoRelease::restartDetectors (float envelopeL, float envelopeR, bool stereo) noexcept
{
    // The new linking reads the results of this block's update, so they are
    // taken before the restart.
    for (int detector = 0; detector < 3; ++detector)
        settleResult (detector);

    const auto linkedLevel = stereo ? std::max (envelopeL, envelopeR) : envelopeL;
    detectors[left].restartAt (envelopeL);
    detectors[right].restartAt (envelopeR);
    detectors[linked].restartAt (linkedLevel);
    probeDetectors();
    clearStatistics();
    return linkedLevel;
}

void AutoRelease::probeDetectors() noexcept
{
    auto sum = 0.0f;

    for (const auto& detector : detectors)
        sum += detector.probe();

    detectorsProbe = sum;
}

} // namespace kiro::engine
