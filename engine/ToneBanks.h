#pragma once

#include "engine/StereoBiquad.h"
#include "engine/EngineSmoother.h"

#include <limits>

namespace kiro::engine
{
/** The three tone controls in dB. */
struct ToneSettings
{
    float tiltDb;
    float clarityDb;
    float depthDb;
};

/** The four shelves of one bank, in declaration order; they run in the order
    low 110 Hz, low 550 Hz, high 550 Hz, high 3000 Hz. */
enum ToneBand
{
    highShelf3000,
    lowShelf110,
    lowShelf550,
    highShelf550,
    numToneBands
};

/** Depth, tilt and clarity as four shelving filters per channel, in two
    banks. A move is designed into the idle bank and reached by a 25 ms
    crossfade, so it never clicks; a move during a crossfade waits (the
    latest one wins) until the crossfade is over. */
class ToneBanks
{
public:
    /** Both banks designed for the settings and cleared; bank A active. */
    void prepare (double sampleRate, const ToneSettings& settings) noexcept;

    /** As prepare, without changing the sample rate (the engine's reset). */
    void snapTo (const ToneSettings& settings) noexcept;

    /** Once per block with the raw settings: designs a move into the idle
        bank, or keeps it pending while a crossfade runs, and applies a
        pending move once the crossfade is over. */
    void check (const ToneSettings& settings) noexcept;

    /** One block of both channels in place (right null for mono: only the
        left states move). Each sample steps the crossfade; outside one only
        the running bank's non-flat bands run, and the idle bank's states
        stay frozen. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        // Flat tone controls leave a bank with no band to run.
        if (crossfade.isRamping() || numRunningBands[runningBank()] > 0)
            filterBlock (left, right, numSamples);
    }

    /** All filter states cleared; designs and switching carry on. */
    void reset() noexcept;

    bool isCrossfading() const noexcept { return crossfade.isRamping(); }
    bool isPending() const noexcept { return pending; }
    int getDesignCount() const noexcept { return designCount; }
    const ToneSettings& getLastDesigned() const noexcept { return lastDesigned; }

private:
    /** Outside a crossfade, the bank its value selects: A below 0.5. */
    int runningBank() const noexcept { return crossfade.current() < 0.5f ? 0 : 1; }

    void filterBlock (float* left, float* right, int numSamples) noexcept;

    /** The block's samples while the crossfade runs; returns how many. */
    int crossfadeBanks (float* left, float* right, int numSamples) noexcept;

    /** One bank's non-flat bands over samples in place. */
    void processBank (int bank, float* left, float* right, int numSamples) noexcept;

    void designIdleBank (const ToneSettings& settings) noexcept;
    void designBank (int bank, const ToneSettings& settings) noexcept;

    static constexpr float notDesigned = std::numeric_limits<float>::quiet_NaN();

    double sampleRate = 44100.0;
    StereoBiquad filters[2][numToneBands]; // bank A, B x band
    ToneBand runningBands[2][numToneBands] {}; // each bank's non-flat bands in running order
    int numRunningBands[2] {};
    LinearSmoother crossfade; // 0 = bank A, 1 = bank B
    bool nextDesignIntoB = true;
    bool pending = false; // lastDesigned waits for the crossfade
    ToneSettings lastDesigned { notDesigned, notDesigned, notDesigned };
    int designCount = 0;
};
} // namespace kiro::engine
