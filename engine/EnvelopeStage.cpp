/*
 * Sets up, clears and relinks the envelope stage's state between blocks; prepare stores the sample
 * rate that switchLinking's hold cap is derived from.
 */
#include "engine/EnvelopeStage.h"

#include "engine/EngineMath.h"

namespace kiro::engine
{
void EnvelopeStage::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    manualCoefficients.prepare (sampleRate);
    envelopes = EnvelopeState {};
    autoRelease.prepare (sampleRate);
}

void EnvelopeStage::reset() noexcept
{
    envelopes = EnvelopeState {};
    autoRelease.reset();
}

void EnvelopeStage::switchLinking (bool toDualMono, bool stereo) noexcept
{
    // Fifty milliseconds in samples, rounded: 2205 at 44100 Hz; longer holds are cut to this.
    const auto holdCap = nearestInt (0.05 * sampleRate);

    for (auto& stages : envelopes.stages)
        stages.holdCounter = std::min (stages.holdCounter, holdCap);

    auto& envelope = envelopes.envelope;

    // To linked: a stereo block's envelopes both take the louder one; a mono block copies left
    // into right.
    if (! toDualMono)
        envelope[0] = envelope[1] = stereo ? std::max (envelope[0], envelope[1]) : envelope[0];

    envelopes.linkedEnvelope = autoRelease.restartDetectors (envelope[0], envelope[1], stereo);
}
} // namespace kiro::engine
