#pragma once

#include "ui/meters/MeterSource.h"

/** A meter source the test drives: publish() is what the engine does at the
    end of a block. */
struct FakeMeterSource final : MeterSource
{
    const EngineMeters* getMeters() const noexcept override { return hasEngine ? &meters : nullptr; }
    int getMainBusChannelCount() const noexcept override { return channels; }
    const std::atomic<float>* getModeRawValue() const noexcept override { return hasMode ? &mode : nullptr; }

    /** Peaks in dB, published linear as the engine does. */
    void publishPeak (float leftDb, float rightDb) noexcept
    {
        meters.publish (juce::Decibels::decibelsToGain (leftDb), juce::Decibels::decibelsToGain (rightDb), 0.0f, 0.0f);
    }

    void publishReduction (float left, float right) noexcept { meters.publish (0.0f, 0.0f, left, right); }

    EngineMeters meters;
    std::atomic<float> mode { 0.0f };
    int channels = 2;
    bool hasEngine = true;
    bool hasMode = true;
};
