#include "engine/AnalogDrift.h"

void AnalogDrift::prepare (double newSampleRate, int samplesPerBlock) noexcept
{
    sampleRate = newSampleRate;
    blockSize = samplesPerBlock > 0 ? samplesPerBlock : 1;
}

void AnalogDrift::nextBlock (DriftValues& out, bool, float) noexcept
{
    out = DriftValues {};
}
