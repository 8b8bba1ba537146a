#include "engine/AutoRelease.h"

#include <limits>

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

    detectors.prepare (sampleRate);

    samples.coefficientSmoothing = perSampleCoefficient (sampleRate, 0.010);
    samples.slowCoefficient = perSampleCoefficient (sampleRate, 0.040);
    samples.fastCoefficient = perSampleCoefficient (sampleRate, 0.008);
    samples.shortestSecondHoldCap = nearestInt (4.0 * sampleRate / 1000.0);
    reset();
}

void AutoRelease::reset() noexcept
{
    detectors.restartAt (0.0f, 0.0f, 0.0f);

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
    detectors.advance (pendingRule, stored.levels, stored.reductionsDb);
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

    samples.results[detector] = detectors.result (pendingRule, detector);
    resultPending[detector] = false;
}

float AutoRelease::restartDetectors (float envelopeL, float envelopeR, bool stereo) noexcept
{
    // The new linking reads the results of this block's update, so they are
    // taken before the restart.
    for (int detector = 0; detector < 3; ++detector)
        settleResult (detector);

    const auto linkedLevel = stereo ? std::max (envelopeL, envelopeR) : envelopeL;
    detectors.restartAt (envelopeL, envelopeR, linkedLevel);
    probeDetectors();
    clearStatistics();
    return linkedLevel;
}

void AutoRelease::probeDetectors() noexcept
{
    detectorsProbe = detectors.probe();
}

FloatLanes AutoRelease::extremesOf (const float* levelsL, const float* levelsR, const float* changesDbL,
                                    const float* changesDbR, int begin, int end) noexcept
{
    using Lanes = FloatLanes;
    const auto lowest = Lanes::all (-std::numeric_limits<float>::infinity());
    const auto highest = Lanes::all (std::numeric_limits<float>::infinity());
    auto levelL = lowest, levelR = lowest, changeL = highest, changeR = highest;
    auto n = begin;

    for (; n + 4 <= end; n += 4)
    {
        levelL = Lanes::max (Lanes::load (levelsL + n), levelL);
        levelR = Lanes::max (Lanes::load (levelsR + n), levelR);
        changeL = Lanes::min (Lanes::load (changesDbL + n), changeL);
        changeR = Lanes::min (Lanes::load (changesDbR + n), changeR);
    }

    // The four running lanes' totals at once, in largestLane's and
    // smallestLane's order: the changes negated (a min is the negated max of
    // the negations, NaNs and zeros alike), rows to columns, three maxima.
    changeL = Lanes::negate (changeL);
    changeR = Lanes::negate (changeR);
    Lanes::transpose (levelL, levelR, changeL, changeR);
    auto extremes = Lanes::max (Lanes::max (changeR, changeL), Lanes::max (levelR, levelL));
    extremes = Lanes::joinLowHalves (extremes, Lanes::negate (extremes).highHalf());

    for (; n < end; ++n)
    {
        const float sample[4] { levelsL[n], levelsR[n], changesDbL[n], changesDbR[n] };
        const auto lanes = Lanes::load (sample);
        extremes = Lanes::joinHalves (Lanes::max (lanes, extremes), Lanes::min (lanes, extremes));
    }

    return extremes;
}

} // namespace kiro::engine
