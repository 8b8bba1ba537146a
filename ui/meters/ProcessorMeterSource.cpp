/*
 * Reads the meter data through a live processor. The engine's meter block and the bus channel
 * count are fetched on every call, so they follow engine changes. The mode parameter's raw value
 * pointer is taken once.
 */
#include "ui/meters/ProcessorMeterSource.h"

#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"

ProcessorMeterSource::ProcessorMeterSource (KIROAudioProcessor& processorToRead)
    : processor (processorToRead),
      modeRawValue (processorToRead.parameterState.getRawParameterValue (kiro::ids::mode))
{
}

const EngineMeters* ProcessorMeterSource::getMeters() const noexcept
{
    // Null while the processor has no engine; the meters then show silence.
    return processor.engine != nullptr ? &processor.engine->meters : nullptr;
}

int ProcessorMeterSource::getMainBusChannelCount() const noexcept
{
    return processor.getMainBusNumOutputChannels();
}
