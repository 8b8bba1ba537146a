#include "engine/BlockGainComputer.h"

#include "engine/GainComputer.h"

namespace kiro::engine
{
void BlockGainComputer::process (int numSamples, int type, float* gains, float* changesDb) const noexcept
{
    const auto padded = (numSamples + 3) & ~3;

    for (int n = numSamples; n < padded; ++n)
    {
        thresholdsDb[n] = thresholdsDb[numSamples - 1];
        hardBlends[n] = hardBlends[numSamples - 1];
        envelopes[n] = envelopes[numSamples - 1];
        levelsDb[n] = levelsDb[numSamples - 1];
    }

    for (int n = 0; n < padded; n += 4)
    {
        const auto levelDb = levelsKnown ? FloatLanes::load (levelsDb + n) : gainComputerLevelDb (FloatLanes::load (envelopes + n));
        const auto result = gainComputerResult (levelDb, FloatLanes::load (thresholdsDb + n), FloatLanes::load (hardBlends + n), type);
        result.gain.store (gains + n);
        result.changeDb.store (changesDb + n);
    }
}
} // namespace kiro::engine
