#include <benchmark/benchmark.h>

#include "engine/VectorPath.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

// JUCE's message manager exists for the whole run, as in the plug-in.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // KIRO_BENCH_VECTOR_PATH=baseline times the baseline form of the hot loops
    // on a processor that could run the wide one.
    if (const auto* path = std::getenv ("KIRO_BENCH_VECTOR_PATH"); path != nullptr && std::strcmp (path, "baseline") == 0)
        kiro::engine::setWideVectorPathEnabled (false);
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
