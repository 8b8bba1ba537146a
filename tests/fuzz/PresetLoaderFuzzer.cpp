// Feeds arbitrary bytes to the preset loader as the content of a preset file.
// Whatever the bytes, the loader must not crash or hang; a file it refuses
// must leave every parameter as it was, and no file may move bypassOn.
#include "parameters/ParameterIds.h"
#include "core/PresetLoader.h"

#include "tests/support/ParameterHost.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
kiro::test::ParameterHost& host()
{
    // Lives for the whole run; the message manager backs the parameter
    // tree's timer.
    static auto* instance = []
    {
        juce::MessageManager::getInstance();
        return new kiro::test::ParameterHost();
    }();
    return *instance;
}

void fail (const char* what)
{
    std::fprintf (stderr, "PresetLoaderFuzzer: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = host();
    const auto before = processor.snapshot();
    const auto bypassBefore = processor.realValue (kiro::ids::bypassOn);

    const auto loaded = kiro::loadPresetData (processor.parameters, data, size);
    const auto after = processor.snapshot();

    if (! loaded && after != before)
        fail ("a refused file changed a parameter");

    if (processor.realValue (kiro::ids::bypassOn) != bypassBefore)
        fail ("a preset moved bypassOn");

    for (const auto value : after)
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            fail ("a parameter left its normalised range");

    return 0;
}
