/*
 * Keeps a two-channel detail state (a value in dB, a flag and a linear gain per channel) and steps
 * it sample by sample from the levels, gain reductions and thresholds in a Run, writing each
 * sample's values into the Run's value lanes. prepare sets the per-sample coefficients from the
 * sample rate and resets the state, so it must run before stepping. process splits a block at an
 * optional linking switch and at each change of the detail control, then turns the values into
 * gains.
 */
#include "engine/DetailStage.h"

#include "engine/ControlRuns.h"
#include "engine/EngineMath.h"

#include <algorithm>

namespace kiro::engine
{
void DetailStage::prepare (double newSampleRate, float releaseMs) noexcept
{
    sampleRate = newSampleRate;
    const auto fs = sampleRate;
    // The rise and settle time constants are 25 ms and 20 ms. The limits are dB per second divided
    // by the rate, so at 48 kHz the rise limit is 0.0025 dB per sample.
    riseCoefficient = (float) std::exp (-1.0 / (0.025 * fs));
    settleCoefficient = (float) std::exp (-1.0 / (0.020 * fs));
    riseLimitDb = (float) (120.0 / fs);
    fallLimitDb = (float) (96.0 / fs);
    releasedFallLimitDb = (float) (600.0 / fs);
    updateReleaseCoefficient (releaseMs);
    reset();
}

void DetailStage::updateReleaseCoefficient (float releaseTargetMs) noexcept
{
    // The time is 2.5 times the target with a floor of 120 ms: a 100 ms target gives 250 ms, and a
    // 20 ms target gives 120 ms.
    const auto ms = std::max (120.0f, 2.5f * releaseTargetMs);
    releaseCoefficient = (float) std::exp (-1.0 / ((double) ms / 1000.0 * sampleRate));
}

void DetailStage::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        valueDb[ch] = 0.0f;
        flag[ch] = true;
        gain[ch] = 1.0f;
    }
}

void DetailStage::levelsOf (const float* envelopes, float* levelsDb, int numSamples) noexcept
{
    auto n = 0;

    for (; n + 4 <= numSamples; n += 4)
        envelopeLevelDb (FloatLanes::load (envelopes + n)).store (levelsDb + n);

    if (n < numSamples)
    {
        // A tail of fewer than four samples goes through a scratch quad, and only its valid lanes
        // are copied, so nothing is written past numSamples. For example, 10 samples give two
        // quads and a tail of 2.
        float last[4];
        envelopeLevelDb (FloatLanes::loadFirst (envelopes + n, numSamples - n)).store (last);
        std::copy (last, last + numSamples - n, levelsDb + n);
    }
}

void DetailStage::process (const Run& run, int numSamples, const BlockRamp& detailValues, ChannelLinking linking,
                           int switchSample, ChannelLinking linkingAfter) noexcept
{
    const auto stepValuesOver = [this, &run, &detailValues] (int begin, int end, ChannelLinking runLinking)
    {
        // Shifts the ramp to the run's first sample, so that forEachRun's indices, which count
        // from zero, line up with begin.
        const auto values = detailValues.ramp != nullptr ? BlockRamp { detailValues.ramp + begin, 0.0f } : detailValues;
        forEachRun (end - begin, [&] (int first, int last, float detailValue)
        {
            stepValues (detailValue, run, begin + first, begin + last, runLinking);
        }, values);
    };

    const auto switchAt = switchSample >= 0 ? std::min (switchSample, numSamples) : numSamples;
    stepValuesOver (0, switchAt, linking);

    if (switchAt < numSamples)
    {
        // If the linking is unchanged, the state stays as it is; only a real change copies or
        // merges it.
        if (linkingAfter != linking)
            carryOverLinking (linkingAfter == ChannelLinking::dualMono);

        stepValuesOver (switchAt, numSamples, linkingAfter);
        linking = linkingAfter;
    }

    updateGains (linking);
}

void DetailStage::updateGains (ChannelLinking linking) noexcept
{
    // Both in lanes: the same steps as one at a time, in one exp.
    const auto gains = gainOfDb (FloatLanes::of (valueDb[0], valueDb[1]));
    gain[0] = gains.left();
    gain[1] = linking == ChannelLinking::mono ? gain[0] : gains.right();
}

void DetailStage::stepValues (float detailValue, const Run& run, int begin, int end, ChannelLinking linking) noexcept
{
    const auto delta = std::max (detailValue, 0.0f);

    // At or below the floor, both channels slew back toward 0 dB on each sample instead of
    // following the curve.
    if (delta <= detailActivityFloor)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = begin; n < end; ++n)
                run.valuesDb[ch][n] = valueDb[ch] = slewed (valueDb[ch], 0.0f, true);

        return;
    }

    // Detail values saturate at 10. A value of 5 gives a = 0.5, an amount of 4.5 dB and a width of
    // 10.5 dB.
    const auto a = std::clamp (0.1f * delta, 0.0f, 1.0f);
    const auto amountDb = 9.0f * a;
    const auto widthDb = 9.0f + 3.0f * a;

    if (linking == ChannelLinking::dualMono)
    {
        // Steps on local copies and writes the state back once after the run.
        float values[2] { valueDb[0], valueDb[1] };
        bool flags[2] { flag[0], flag[1] };

        for (int n = begin; n < end; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                values[ch] = stepped (values[ch], flags[ch], run.levelsDb[ch][n], detailReductionDb (run.reductionsDb[ch][n]),
                                      run.thresholdsDb[n], amountDb, widthDb);
                run.valuesDb[ch][n] = values[ch];
            }
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            valueDb[ch] = values[ch];
            flag[ch] = flags[ch];
        }

        return;
    }

    // Linked: one curve from the louder channel; mono: the left one. Both take its state.
    const auto linked = linking == ChannelLinking::linked;

    for (int n = begin; n < end; ++n)
    {
        const auto reductionL = detailReductionDb (run.reductionsDb[0][n]);
        const auto levelDb = linked ? std::max (run.levelsDb[0][n], run.levelsDb[1][n]) : run.levelsDb[0][n];
        const auto reductionDb = linked ? std::max (reductionL, detailReductionDb (run.reductionsDb[1][n])) : reductionL;
        valueDb[0] = stepped (valueDb[0], flag[0], levelDb, reductionDb, run.thresholdsDb[n], amountDb, widthDb);
        run.valuesDb[0][n] = run.valuesDb[1][n] = valueDb[1] = valueDb[0];
    }

    // The right channel mirrors the left's state, so a later switch to dual mono starts both
    // channels from it.
    flag[1] = flag[0];
}

void DetailStage::carryOverLinking (bool toDualMono) noexcept
{
    if (toDualMono)
    {
        // Leaving a linked run, the right channel copies the left, which holds the state the
        // linked steps kept.
        gain[1] = gain[0];
        valueDb[1] = valueDb[0];
        flag[1] = flag[0];
        return;
    }

    // When the channels join, each takes the larger gain and value, and the flag is set if either
    // channel's was.
    gain[0] = gain[1] = std::max (gain[0], gain[1]);
    valueDb[0] = valueDb[1] = std::max (valueDb[0], valueDb[1]);
    flag[0] = flag[1] = flag[0] || flag[1];
}
} // namespace kiro::engine
