#pragma once

/** Per-block modulation factors from the drift generator, in this order. */
struct DriftValues
{
    float inputDriftL = 1.0f;
    float inputDriftR = 1.0f;
    float driveDriftL = 1.0f;
    float driveDriftR = 1.0f;
    float sidechainDriftL = 1.0f;
    float sidechainDriftR = 1.0f;
    float transformerDriftL = 1.0f;
    float transformerDriftR = 1.0f;
    float outputDrift = 1.0f;
    float releaseDrift = 1.0f;
    float spareOffsetDb = 0.0f;
    float thresholdOffsetDb = 0.0f;
};
