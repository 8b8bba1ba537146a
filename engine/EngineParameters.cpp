#include "engine/EngineParameters.h"

#include "core/parameters/ParameterIds.h"

namespace kiro::engine
{
EngineParameters::EngineParameters (juce::AudioProcessorValueTreeState& tree)
{
    for (size_t i = 0; i < pointers.size(); ++i)
        pointers[i] = tree.getRawParameterValue (ids::allParameters[i]);
}

RawParameterValues EngineParameters::read() const noexcept
{
    RawParameterValues values;
    float* const fields[] = {
        &values.bypassOn, &values.inputGainDb, &values.outputGainDb, &values.releaseMs,
        &values.thresholdDb, &values.kneeHard, &values.detectorPeak, &values.autoRelease,
        &values.autoGainOn, &values.dualMono, &values.mix, &values.outputHpf,
        &values.outputLpf, &values.mode, &values.safeMode, &values.scHpf,
        &values.depthDb, &values.tiltDb, &values.clarityDb, &values.drive,
        &values.detail, &values.trafoOn
    };
    static_assert (std::size (fields) == std::tuple_size_v<decltype (pointers)>);

    for (size_t i = 0; i < pointers.size(); ++i)
        if (pointers[i] != nullptr)
            *fields[i] = pointers[i]->load (std::memory_order_relaxed);

    return values;
}
} // namespace kiro::engine
