// Feeds arbitrary bytes to setStateInformation as a host's saved state.
// Whatever the bytes, the processor must not crash, hang or throw; it must
// leave no dirty-tracking hold behind, keep both slots valid and every
// parameter inside its range, and a state it accepted must survive its own
// save and restore unchanged.
//
// Seeds: KIRO_WRITE_STATE_SEEDS=<folder> StateFuzzer writes states that the
// real processor saved (tests/fuzz/corpus/State holds them) and exits.
#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "tests/support/StateTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace kiro::test;

namespace
{
KIROAudioProcessor& processor()
{
    // Lives for the whole run; the message manager backs the timers.
    static auto* instance = []
    {
        juce::MessageManager::getInstance();
        return new KIROAudioProcessor();
    }();
    return *instance;
}

void fail (const char* what)
{
    std::fprintf (stderr, "StateFuzzer: %s\n", what);
    std::abort();
}

void writeSeed (const juce::File& folder, const char* name, const juce::MemoryBlock& state)
{
    if (! folder.getChildFile (name).replaceWithData (state.getData(), state.getSize()))
        fail ("could not write a seed");
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    KIROAudioProcessor fresh;
    writeSeed (folder, "fresh.state", saveState (fresh));

    // Both slots apart, B active and modified, keys, bypass and shortcuts set.
    KIROAudioProcessor eventful;
    eventful.ensureSlotBase (kiro::slotA);
    setRealValue (eventful, kiro::ids::threshold, -24.0f);
    setRealValue (eventful, kiro::ids::outputLpf, 8000.0f);
    eventful.setSlotPresetPath (kiro::slotA, "Factory/Smooth");
    eventful.switchToSlotB();
    setRealValue (eventful, kiro::ids::mix, 0.4f);
    setRealValue (eventful, kiro::ids::mode, 2.0f);
    eventful.setSlotPresetPath (kiro::slotB, "User/My Take");
    setRealValue (eventful, kiro::ids::bypassOn, 1.0f);
    eventful.uiShortcutsState = 0;
    eventful.handleAsyncUpdate();
    writeSeed (folder, "two-slots.state", saveState (eventful));

    // One slot only, from before the filters had Off sentinels.
    const auto legacy = makeState ({ { "isStateA", "1" }, { "baseA", "threshold=0.5;mix=1" } },
                                   slotBlockText (slotXml ({ { "outputHpf", "10" }, { "threshold", "-20" } }, false)));
    writeSeed (folder, "legacy-one-slot.state", toBinaryBlock (*legacy));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const auto seedFolder = juce::SystemStats::getEnvironmentVariable ("KIRO_WRITE_STATE_SEEDS", {});
    if (seedFolder.isNotEmpty())
    {
        juce::MessageManager::getInstance();
        writeSeeds (juce::File::getCurrentWorkingDirectory().getChildFile (seedFolder));
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    static const auto baseline = saveState (p);

    p.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

    if (p.isDirtyHoldActive())
        fail ("a restore left the dirty-tracking hold active");

    for (const auto slot : { kiro::slotA, kiro::slotB })
    {
        juce::MemoryBlock block;
        if (! p.getSlotState (slot, block))
            fail ("a slot holds an invalid state");
    }

    for (const auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            fail ("a parameter left its normalised range");
    }

    const auto accepted = saveState (p);
    if (accepted != baseline)
    {
        restoreState (p, accepted);
        if (saveState (p) != accepted)
            fail ("an accepted state does not survive its own save and restore");

        restoreState (p, baseline);
    }

    return 0;
}
