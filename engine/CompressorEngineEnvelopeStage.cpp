#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/GainComputer.h"

#include <algorithm>

using namespace kiro::engine;

//==============================================================================
CompressorEngine::LinkingSwitch CompressorEngine::runEnvelopeStage (const float* left, const float* right, int numSamples,
                                                                   const CompressorPathValues& values) noexcept
{
    const auto stereo = values.stereo;
    const auto type = values.type;
    const auto typeOffsetDb = typeThresholdOffsetDb (type);
    const auto fs = sampleRate;
    const auto sampleAttack = [this, fs] (float ms)
    {
        return sampleAttackCache.get (ms, [fs] (float timeMs) { return expCoefficient (fs, (double) timeMs); });
    };
    const auto* sidechainL = scratch[BlockScratch::sidechainL];
    const auto* sidechainR = scratch[BlockScratch::sidechainR];
    auto* levelsL = scratch[BlockScratch::levelL];
    auto* levelsR = scratch[BlockScratch::levelR];
    const auto* rmsL = scratch[BlockScratch::rmsL];
    const auto* rmsR = scratch[BlockScratch::rmsR];
    auto* envelopesL = scratch[BlockScratch::envelopeL];
    auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* levelsDbL = scratch[BlockScratch::levelDbL];
    auto* levelsDbR = scratch[BlockScratch::levelDbR];
    LinkingSwitch linkingSwitch;

    // The feedback type's side-chain, both channels at once; a mono block
    // writes back only the left states.
    const auto feedback = ! values.sidechainBeforeEnvelope;
    const auto sidechainDrift = Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR);
    SidechainFilters::StereoPass sidechain (sidechainFilters);
    LevelDetector::StereoPass detectors (detector);
    auto levelDb = gainComputerLevelDb (Stereo::of (envelopes.envelope[0], envelopes.envelope[1]));
    auto probe = Stereo::all (0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        // Next values
        const auto thr = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;
        const auto releaseTargetMs = releaseMs.next();
        const auto pb = values.peakBlend[n];

        // Smoothed release time
        smoothedReleaseMs = onePole (smoothedReleaseMs, releaseTargetMs, releaseSmoothing);
        const auto releaseTimeMs = smoothedReleaseMs * drift.releaseDrift;

        // Linking switch, at a sample boundary
        if (dualMonoSwitch.step())
        {
            linkingSwitch = { n, dualMonoSwitch.getPendingTarget() };
            switchLinking (stereo);
        }

        const auto linked = stereo && ! dualMonoSwitch.isDualMono();

        // Side-chain and detectors
        float dL, dR, levelL, levelR, rmsNowL, rmsNowR;

        if (values.sidechainBeforeEnvelope)
        {
            dL = sidechainL[n];
            levelL = levelsL[n];
            dR = stereo ? sidechainR[n] : dL;
            levelR = stereo ? levelsR[n] : levelL;
            rmsNowL = autoReleaseOn ? rmsL[n] : 0.0f;
            rmsNowR = autoReleaseOn ? (stereo ? rmsR[n] : rmsNowL) : 0.0f;
        }
        else
        {
            // Feedback: the side-chain hears the gain of the previous sample.
            const auto gain = gainComputerResult (levelDb, Stereo::all (thr), Stereo::all (values.hardBlend[n]), type).gain;
            const auto s = Stereo::of (left[n], stereo ? right[n] : left[n]) * gain;
            const auto d = sidechain.process (s, values.sidechainHpfOn[n]) * sidechainDrift;
            Stereo rms;
            const auto level = detectors.process (d, pb, values.followFast, rms);
            probe = probe + d * 0.0f;

            dL = d.left();
            levelL = level.left();
            rmsNowL = rms.left();
            dR = stereo ? d.right() : dL;
            levelR = stereo ? level.right() : levelL;
            rmsNowR = stereo ? rms.right() : rmsNowL;
            levelsL[n] = levelL;
            levelsR[n] = levelR;
        }

        // Envelope, by the automatic or the manual release
        auto& envL = envelopes.envelope[0];
        auto& envR = envelopes.envelope[1];

        if (autoReleaseOn)
        {
            const AutoRelease::Input input { levelL, levelR, dL, dR, rmsNowL, rmsNowR, releaseTimeMs };
            autoRelease.process (envelopes, input, channelLinking (stereo, linked));
        }
        else if (linked)
        {
            const auto attack = attackPerSample ? sampleAttack (attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto level = std::max (levelL, levelR);

            if (level > envL)
                envL = manualAttackStep (envL, level, attack);
            else
                envL = manualReleaseStep (envL, level, manualRelease.nearThreshold (envL, thr, releaseTimeMs));

            envR = envL;
        }
        else
        {
            const auto attack = attackPerSample ? sampleAttack (attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto stepChannel = [&] (float& env, float level, ReleaseStages& stages, bool shortenNearThreshold)
            {
                if (level > env)
                {
                    env = manualAttackStep (env, level, attack);
                    stages.setIdle();
                    return;
                }

                const auto coefficient = shortenNearThreshold ? manualRelease.nearThreshold (env, thr, releaseTimeMs)
                                                              : manualRelease.forTime (clampReleaseMs (releaseTimeMs));
                env = manualReleaseStep (env, level, coefficient);

                if (stages.stage == 0)
                    stages.start (fs, releaseTimeMs, 0.3f, 0.2f);

                stages.advance();
            };

            stepChannel (envL, levelL, envelopes.stages[0], true);

            if (stereo)
                stepChannel (envR, levelR, envelopes.stages[1], false);
            else
                envR = envL;
        }

        // Floor
        envL = std::max (envL, envelopeFloor);
        envR = std::max (envR, envelopeFloor);
        envelopesL[n] = envL;
        envelopesR[n] = envR;

        if (feedback)
        {
            // The gain stage takes these levels too.
            levelDb = gainComputerLevelDb (Stereo::of (envL, envR));
            levelsDbL[n] = levelDb.left();
            levelsDbR[n] = levelDb.right();
        }
    }

    if (feedback)
    {
        sidechain.finish (stereo);
        detectors.finish (stereo);
        nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
    }

    return linkingSwitch;
}

//==============================================================================
void CompressorEngine::switchLinking (bool stereo) noexcept
{
    const auto toDualMono = dualMonoSwitch.getPendingTarget();
    const auto holdCap = nearestInt (0.05 * sampleRate);

    for (auto& stages : envelopes.stages)
        stages.holdCounter = std::min (stages.holdCounter, holdCap);

    auto& env = envelopes.envelope;

    if (! toDualMono)
        env[0] = env[1] = stereo ? std::max (env[0], env[1]) : env[0];

    // The detail state carries over in the gain stage, at the same sample.

    envelopes.linkedEnvelope = autoRelease.restartDetectors (env[0], env[1], stereo);

    dualMonoSwitch.commit();
}
