/*
 * Declares the MeterSource backed by a KIROAudioProcessor. Meters and channel count are looked up
 * on every call. The mode parameter's raw pointer, null if the parameter is missing, is cached at
 * construction and returned unchanged.
 */
#pragma once

#include "ui/meters/MeterSource.h"

#include <juce_core/juce_core.h>

class KIROAudioProcessor;

/** The meters' view of a live processor. The processor must outlive it. */
class ProcessorMeterSource final : public MeterSource
{
public:
    explicit ProcessorMeterSource (KIROAudioProcessor& processorToRead);

    const EngineMeters* getMeters() const noexcept override;
    int getMainBusChannelCount() const noexcept override;
    const std::atomic<float>* getModeRawValue() const noexcept override { return modeRawValue; }

private:
    KIROAudioProcessor& processor;
    const std::atomic<float>* modeRawValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorMeterSource)
};
