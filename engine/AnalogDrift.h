#pragma once

#include "engine/DriftValues.h"

/** Per-block drift generator. Neutral stand-in until the drift stage lands. */
class AnalogDrift
{
public:
    void prepare (double newSampleRate, int samplesPerBlock) noexcept;
    void nextBlock (DriftValues& out, bool dualMono, float drive) noexcept;

private:
    double sampleRate = 44100.0;
    int blockSize = 64;
};
