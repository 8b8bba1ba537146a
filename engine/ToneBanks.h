#pragma once

#include "engine/StereoBiquad.h"
#include "engine/EngineSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

/** The framework's shelf design for a band: frequency (at most 0.49 fs), Q
    and gain factor for the settings; a gain of -100 dB or below becomes 0. */
BiquadCoefficients designToneBand (double sampleRate, ToneBand band, const ToneSettings& settings) noexcept;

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

    struct Step
    {
        bool crossfading;
        int bank; // the bank that runs alone when not crossfading
        float share; // of bank B while crossfading
    };

    /** Once per sample, before processing the channels. */
    Step nextStep() noexcept
    {
        if (crossfade.isRamping())
            return { true, 0, crossfade.next() };

        return { false, crossfade.current() < 0.5f ? 0 : 1, 0.0f };
    }

    /** Both channels, the states in registers for one pass over a block. The
        idle bank's states stay frozen while it does not run. Flat bands (0 dB)
        are skipped: their states stay clear. */
    class StereoPass
    {
    public:
        explicit StereoPass (ToneBanks& owner) noexcept : tone (owner)
        {
            for (int bank = 0; bank < 2; ++bank)
                for (int band = 0; band < numToneBands; ++band)
                    filters[bank][band] = owner.filters[bank][band];
        }

        Stereo process (Stereo x, const Step& step) noexcept
        {
            if (! step.crossfading)
                return processBank (step.bank, x);

            const auto a = processBank (0, x);
            const auto b = processBank (1, x);
            return a + step.share * (b - a);
        }

        /** Writes the states back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            for (int bank = 0; bank < 2; ++bank)
                for (int band = 0; band < numToneBands; ++band)
                    tone.filters[bank][band].takeStates (filters[bank][band], stereo);
        }

    private:
        Stereo processBank (int bank, Stereo x) noexcept
        {
            for (const auto band : { lowShelf110, lowShelf550, highShelf550, highShelf3000 })
                if (! tone.flat[bank][band])
                    x = filters[bank][band].process (x);

            return x;
        }

        ToneBanks& tone;
        StereoBiquad filters[2][numToneBands];
    };

    /** One block of both channels (right null for mono), as a StereoPass
        stepped by nextStep() every sample would run it. Outside a crossfade
        only the running bank's non-flat bands run, held in registers; a bank
        of flat bands costs no call. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        // A crossfade starts only at check(), so a block that starts outside one runs one bank throughout.
        if (crossfade.isRamping())
            processCrossfade (left, right, numSamples);
        else if (const auto bank = nextStep().bank; numRunningBands[bank] > 0)
            processRunningBank (bank, left, right, numSamples);
    }

    /** All filter states cleared; designs and switching carry on. */
    void reset() noexcept;

    bool isCrossfading() const noexcept { return crossfade.isRamping(); }
    bool isPending() const noexcept { return pending; }
    int getDesignCount() const noexcept { return designCount; }
    const ToneSettings& getLastDesigned() const noexcept { return lastDesigned; }

private:
    void processCrossfade (float* left, float* right, int numSamples) noexcept;
    void processRunningBank (int bank, float* left, float* right, int numSamples) noexcept;

    template <int numBands>
    void processBands (int bank, const ToneBand* bands, float* left, float* right, int numSamples) noexcept;

    void designIdleBank (const ToneSettings& settings) noexcept;
    void designBank (int bank, const ToneSettings& settings) noexcept;

    static constexpr float notDesigned = std::numeric_limits<float>::quiet_NaN();

    double sampleRate = 44100.0;
    StereoBiquad filters[2][numToneBands]; // bank A, B x band, in the lanes a pass runs them in
    bool flat[2][numToneBands] {};
    ToneBand runningBands[2][numToneBands] {}; // each bank's non-flat bands in running order
    int numRunningBands[2] {};
    LinearSmoother crossfade; // 0 = bank A, 1 = bank B
    bool nextDesignIntoB = true;
    bool pending = false;
    ToneSettings pendingSettings { 0.0f, 0.0f, 0.0f };
    ToneSettings lastDesigned { notDesigned, notDesigned, notDesigned };
    int designCount = 0;
};
} // namespace kiro::engine
