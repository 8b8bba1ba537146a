#include "engine/AutoRelease.h"

#include <limits>

namespace kiro::engine
{
namespace
{
    /** Running lanes of two signals, then their totals in smallestLane's
        order of pairs, then the rest one sample at a time.
        pick is the lanes' max (min): the new value goes first. */
    template <typename Pick>
    FloatLanes extremesOf (const float* left, const float* right, int begin, int end, float start, Pick pick) noexcept
    {
        auto lanesL = FloatLanes::all (start), lanesR = lanesL;
        auto n = begin;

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
} // namespace

void AutoRelease::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    floorCache.invalidate();

    detectors.prepare (sampleRate);

    coefficientSmoothing = perSampleCoefficient (sampleRate, 0.010);
    slowAndFastCoefficients = Stereo::joinLowHalves (Stereo::all (perSampleCoefficient (sampleRate, 0.040)),
                                                     Stereo::all (perSampleCoefficient (sampleRate, 0.008)));
    shortestSecondHoldCap = nearestInt (4.0 * sampleRate / 1000.0);
    reset();
}

void AutoRelease::reset() noexcept
{
    detectors.restartAt (0.0f, 0.0f, 0.0f);

    for (auto& result : results)
    {
        result.take (ProgrammeResult {}); // coefficients of 1, no hold
        result.smoothed = Stereo::all (1.0f);
    }

    updated = false;
    slowAndFast = Stereo::all (0.0f);

    clearStatistics();
    detectorsProbe = detectors.probe();
    samplesProbe = sampleStatesProbe();
}

void AutoRelease::clearStatistics() noexcept
{
    stored = {};
}

void AutoRelease::updateDetectors (int compressorType, ChannelLinking linking) noexcept
{
    rule = programmeRuleForType (compressorType);
    detectors.advance (rule, stored.levels, stored.reductionsDb);
    detectorsProbe = detectors.probe();
    updated = true;

    takeResult (linking == ChannelLinking::linked ? linked : left);

    if (linking == ChannelLinking::dualMono)
        takeResult (right);
}

void AutoRelease::takeResult (int detector) noexcept
{
    results[detector].take (detectors.result (rule, detector));
}

void AutoRelease::DetectorLanes::take (const ProgrammeResult& result) noexcept
{
    const auto coefficients = lanesOf (result.attackCoefficient, result.stage1Coefficient, result.stage3Coefficient, 0.0f);
    slopes = coefficients * lanesOf (-1.0f / 12.0f, -(0.4f / 3.0f), 0.0f, 0.0f);
    bases = coefficients * lanesOf (13.0f / 12.0f, 3.4f / 3.0f, 1.0f, 0.0f);
    holdSamples = result.holdSamples;
}

float AutoRelease::restartDetectors (float envelopeL, float envelopeR, bool stereo) noexcept
{
    // The new linking reads the results of this block's update, so every
    // detector's is taken before the restart.
    if (updated)
        for (int detector = 0; detector < 3; ++detector)
            takeResult (detector);

    updated = false;

    const auto linkedLevel = stereo ? std::max (envelopeL, envelopeR) : envelopeL;
    detectors.restartAt (envelopeL, envelopeR, linkedLevel);
    detectorsProbe = detectors.probe();
    clearStatistics();
    return linkedLevel;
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
