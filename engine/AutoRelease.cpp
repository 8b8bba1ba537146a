#include "engine/AutoRelease.h"

#include <limits>

namespace kiro::engine
{
namespace
{
    /** Running lanes of two signals, then their totals in largestLane's
        (smallestLane's) order of pairs, then the rest one sample at a time.
        pick is the lanes' max (min): the new value goes first. */
    template <typename Pick>
    FloatLanes extremesOf (const float* left, const float* right, int begin, int end, float start, Pick pick) noexcept
    {
        auto lanesL = FloatLanes::all (start), lanesR = lanesL;
        auto n = begin;

        // Two steps a turn, the second taking the first's lanes: the baseline
        // copies its running lanes back once a turn rather than each step.
        for (; n + 8 <= end; n += 8)
        {
            const auto firstL = pick (FloatLanes::load (left + n), lanesL);
            const auto firstR = pick (FloatLanes::load (right + n), lanesR);
            lanesL = pick (FloatLanes::load (left + n + 4), firstL);
            lanesR = pick (FloatLanes::load (right + n + 4), firstR);
        }

        for (; n + 4 <= end; n += 4)
        {
            lanesL = pick (FloatLanes::load (left + n), lanesL);
            lanesR = pick (FloatLanes::load (right + n), lanesR);
        }

        // Lanes 1 with 0 and 3 with 2, then the two pairs: left's in lanes 0
        // and 2, right's in 1 and 3, so that the result has left, right in 0, 1.
        const auto pairs = FloatLanes::joinChannels (pick (lanesL.swapNeighbours(), lanesL), pick (lanesR, lanesR.swapNeighbours()));
        auto extremes = pick (pairs.highHalf(), pairs);

        for (; n < end; ++n)
            extremes = pick (FloatLanes::of (left[n], right[n]), extremes);

        return extremes;
    }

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
    samples.slowAndFastCoefficients = Stereo::joinLowHalves (Stereo::all (perSampleCoefficient (sampleRate, 0.040)),
                                                             Stereo::all (perSampleCoefficient (sampleRate, 0.008)));
    samples.shortestSecondHoldCap = nearestInt (4.0 * sampleRate / 1000.0);
    reset();
}

void AutoRelease::reset() noexcept
{
    detectors.restartAt (0.0f, 0.0f, 0.0f);

    for (auto& detector : samples.detectors)
    {
        detector.take (lanesOf (1.0f, 1.0f, 1.0f, 0.0f)); // what a result of 1s and no hold takes
        detector.holdSamples = 0;
        detector.smoothed = Stereo::all (1.0f);
    }

    for (auto& pending : resultPending)
        pending = false;

    for (auto& reading : takenReadings)
        reading = {};

    samples.slowAndFast = Stereo::all (0.0f);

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
    else if (linking == ChannelLinking::dualMono)
    {
        settleChannelResults();
    }
    else
    {
        settleResult (left);
    }
}

void AutoRelease::settleChannelResults() noexcept
{
    auto& lanesL = samples.detectors[left];
    auto& lanesR = samples.detectors[right];
    FloatLanes resultL, resultR;
    detectors.resultLanesOfChannels (pendingRule, resultL, resultR, lanesL.holdSamples, lanesR.holdSamples);
    lanesL.take (resultL);
    lanesR.take (resultR);
    resultPending[left] = resultPending[right] = false;
    // Worked out without a look at the readings: two compares a block would
    // cost dual mono more than the results they could keep.
    takenReadings[left].rule = takenReadings[right].rule = -1;
}

// Inline in the block's update, which calls it every block.
forcedinline void AutoRelease::settleResult (int detector) noexcept
{
    if (! resultPending[detector])
        return;

    resultPending[detector] = false;
    const auto reading = detectors.readingOf (pendingRule, detector);

    // Below the threshold, in silence or on steady programme the reading
    // holds from block to block, and so does the result.
    if (reading.isSameAs (takenReadings[detector]))
        return;

    auto& lanes = samples.detectors[detector];
    lanes.take (detectors.resultLanes (pendingRule, detector, lanes.holdSamples));
    takenReadings[detector] = reading;
}

void AutoRelease::DetectorLanes::take (Stereo coefficients) noexcept
{
    slopes = coefficients * lanesOf (-1.0f / 12.0f, -(0.4f / 3.0f), 0.0f, 0.0f);
    bases = coefficients * lanesOf (13.0f / 12.0f, 3.4f / 3.0f, 1.0f, 0.0f);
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

FloatLanes AutoRelease::largestLevelsOf (const float* levelsL, const float* levelsR, int begin, int end) noexcept
{
    return extremesOf (levelsL, levelsR, begin, end, -std::numeric_limits<float>::infinity(),
                       [] (FloatLanes a, FloatLanes b) { return FloatLanes::max (a, b); });
}

FloatLanes AutoRelease::deepestChangesOf (const float* changesDbL, const float* changesDbR, int begin, int end) noexcept
{
    return extremesOf (changesDbL, changesDbR, begin, end, std::numeric_limits<float>::infinity(),
                       [] (FloatLanes a, FloatLanes b) { return FloatLanes::min (a, b); });
}

} // namespace kiro::engine
