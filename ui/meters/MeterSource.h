#pragma once

#include "engine/EngineMeters.h"

#include <atomic>

/** What the LED meters read on their timer: the engine's meter block, the
    main bus's channel count and the raw compressor type. The editor hands the
    meters its processor; tests hand them a source they can drive. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** Null while there is no engine. */
    virtual const EngineMeters* getMeters() const noexcept = 0;

    virtual int getMainBusChannelCount() const noexcept = 0;

    /** The raw value of `mode`; null when the parameter is missing. */
    virtual const std::atomic<float>* getModeRawValue() const noexcept = 0;
};
