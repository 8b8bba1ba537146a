#pragma once

#include "engine/GainComputer.h"

/** The gain computer's curve for one value: the engine's four-lane code run
    in one lane, so that tests read the curve the engine runs. */
namespace kiro::test
{
inline float compressionRatio (int type, float overDb) noexcept
{
    return engine::compressionRatio (type, engine::FloatLanes::all (overDb)).left();
}

inline float kneeWidthDb (float thresholdDb, float hardBlend) noexcept
{
    return engine::kneeWidthDb (engine::FloatLanes::all (thresholdDb), engine::FloatLanes::all (hardBlend)).left();
}

inline float gainChangeDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept
{
    using engine::FloatLanes;
    const auto knee = engine::kneeLanes (FloatLanes::all (thresholdDb), FloatLanes::all (hardBlend));
    return engine::gainChangeDb (FloatLanes::all (levelDb), knee, type).left();
}

/** Linear gain for a linear envelope level. */
inline float gainFor (float envelope, float thresholdDb, int type, float hardBlend) noexcept
{
    using engine::FloatLanes;
    const auto levelDb = engine::gainComputerLevelDb (FloatLanes::all (envelope));
    const auto knee = engine::kneeLanes (FloatLanes::all (thresholdDb), FloatLanes::all (hardBlend));
    return engine::gainOfDb (engine::gainChangeDb (levelDb, knee, type)).left();
}
} // namespace kiro::test
