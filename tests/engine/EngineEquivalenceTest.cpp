// Pins the engine's output: renders of many settings and signals are compared
// with references recorded from an earlier build, so that work on speed cannot
// change what the engine computes beyond float rounding.
//
// To record new references (only after a deliberate change of the sound), run
// KiroEngineTests --gtest_filter='EngineEquivalence.*' with the environment
// variable KIRO_RECORD_REFERENCE_RENDERS set to the path of
// tests/engine/fixtures/EngineReferenceRenders.h.

#include "EngineHarness.h"
#include "engine/VectorPath.h"
#include "fixtures/EngineReferenceRenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <string>
#include <utility>
#include <vector>

using kiro::test::EngineHarness;
namespace ids = kiro::ids;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

/** Parameter moves before a host block, by block index. */
using Automation = std::function<void (EngineHarness&, int block)>;

struct RenderCase
{
    const char* name;
    Settings settings;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    bool colour = false;
    bool drift = false; // a moving, deterministic drift record instead of the neutral one
    Automation automation = {};
    int preparedBlockSize = 0; // 0: the block size
};

constexpr double renderSeconds = 0.8;
constexpr double windowSeconds = 0.01;
constexpr int valuesPerWindow = 3; // RMS, peak, one sample
constexpr int sampleOffsetInWindow = 137; // off the block grid

/** Four parts of 0.2 s: sine bursts, noise under a decaying envelope with a
    60 Hz share, kick-like transients at full scale, then silence. The right
    channel differs in level and pitch, so linking matters. */
juce::AudioBuffer<float> makeProgramme (int channels, double sampleRate)
{
    const auto samples = (int) std::lround (renderSeconds * sampleRate);
    const auto part = samples / 4;
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto level = ch == 0 ? 1.0 : 0.6;
        const auto pitch = ch == 0 ? 1.0 : 1.31;

        for (int n = 0; n < samples; ++n)
        {
            const auto t = n / sampleRate;
            double x = 0.0;

            if (n < part)
            {
                const auto burst = (int) (t / 0.025);
                const auto on = burst % 2 == 0;
                const auto amplitude = burst % 4 == 0 ? 0.9 : 0.08;
                x = on ? level * amplitude * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * pitch * t) : 0.0;
            }
            else if (n < 2 * part)
            {
                const auto u = (n - part) / sampleRate;
                const auto envelope = 0.7 * std::exp (-u / 0.03);
                const auto noise = 2.0 * random.nextDouble() - 1.0;
                x = level * envelope * (0.7 * noise + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 60.0 * t));
            }
            else if (n < 3 * part)
            {
                const auto u = std::fmod ((n - 2 * part) / sampleRate, 0.05);
                const auto phase = juce::MathConstants<double>::twoPi * (50.0 * u + 100.0 * 0.012 * (1.0 - std::exp (-u / 0.012)));
                x = level * std::exp (-u / 0.015) * std::sin (phase * pitch);
            }

            buffer.setSample (ch, n, (float) x);
        }
    }

    return buffer;
}

/** A slowly moving drift record, the same on every run. */
void setDrift (DriftValues& drift, int block)
{
    const auto wave = [block] (double rate, double offset) { return (float) std::sin (rate * block + offset); };
    drift.inputDriftL = 1.0f + 0.0004f * wave (0.9, 0.0);
    drift.inputDriftR = 1.0f + 0.0004f * wave (0.9, 1.0);
    drift.driveDriftL = 1.0f + 0.001f * wave (0.7, 0.5);
    drift.driveDriftR = 1.0f + 0.001f * wave (0.7, 2.0);
    drift.sidechainDriftL = 1.0f + 0.0005f * wave (0.5, 0.3);
    drift.sidechainDriftR = 1.0f + 0.0005f * wave (0.5, 1.3);
    drift.transformerDriftL = 1.0f + 0.001f * wave (0.3, 0.1);
    drift.transformerDriftR = 1.0f + 0.001f * wave (0.3, 1.1);
    drift.outputDrift = 1.0f + 0.0003f * wave (0.4, 0.7);
    drift.releaseDrift = 1.0f + 0.002f * wave (0.2, 0.2);
    drift.thresholdOffsetDb = 0.02f * wave (0.6, 0.4);
}

/** Per 10 ms window and channel: RMS, peak and one sample. */
std::vector<float> render (const RenderCase& c)
{
    EngineHarness harness;
    for (const auto& [id, value] : c.settings)
        harness.set (id, value);

    harness.engine.v3Enabled = c.colour;
    harness.prepare (c.sampleRate, c.preparedBlockSize > 0 ? c.preparedBlockSize : c.blockSize);

    auto buffer = makeProgramme (c.channels, c.sampleRate);
    harness.process (buffer, c.blockSize, [&] (int start)
                     {
                         const auto block = start / c.blockSize;
                         if (c.automation)
                             c.automation (harness, block);
                         if (c.drift)
                             setDrift (harness.engine.drift, block);
                     });

    const auto window = (int) std::lround (windowSeconds * c.sampleRate);
    std::vector<float> values;

    for (int start = 0; start + window <= buffer.getNumSamples(); start += window)
    {
        for (int ch = 0; ch < c.channels; ++ch)
        {
            values.push_back (kiro::test::rmsOf (buffer, ch, start, start + window));
            values.push_back (kiro::test::peakOf (buffer, ch, start, start + window));
            values.push_back (buffer.getSample (ch, start + sampleOffsetInWindow));
        }
    }

    return values;
}

//==============================================================================
const Settings worstCase {
    { ids::dualMono, 1.0f }, { ids::autoRelease, 1.0f }, { ids::mode, 1.0f }, { ids::detectorPeak, 0.0f },
    { ids::kneeHard, 1.0f }, { ids::drive, 1.0f }, { ids::detail, 10.0f }, { ids::depth, 6.0f },
    { ids::tilt, -4.0f }, { ids::clarity, 3.0f }, { ids::outputHpf, 80.0f }, { ids::outputLpf, 12000.0f },
    { ids::autoGainOn, 1.0f }, { ids::safeMode, 2.0f }, { ids::scHpf, 60.0f },
};

/** What a host's automation does every block: many settings flip back and forth. */
void automateEveryBlock (EngineHarness& harness, int block)
{
    const auto flip = block % 2 == 1;
    harness.set (ids::threshold, flip ? -30.0f : -24.0f);
    harness.set (ids::outputHpf, flip ? 80.0f : 120.0f);
    harness.set (ids::outputLpf, flip ? 12000.0f : 9000.0f);
    harness.set (ids::mix, flip ? 0.9f : 1.0f);
    harness.set (ids::inputGain, flip ? 3.0f : 0.0f);
}

/** Moves of every kind at chosen blocks: tone moves during a crossfade, type,
    limiter, release-mode and linking switches, ramps of drive, detail and the
    transformer, the blends, the side-chain filter, bypass and output gain. */
void automateSettingMoves (EngineHarness& harness, int block)
{
    static const std::vector<std::pair<int, Settings>> moves {
        { 40, { { ids::tilt, 6.0f } } },
        { 42, { { ids::tilt, -3.0f } } },
        { 44, { { ids::clarity, 4.0f } } },
        { 60, { { ids::mode, 1.0f }, { ids::drive, 0.8f } } },
        { 70, { { ids::detail, 8.0f } } },
        { 80, { { ids::trafoOn, 0.0f }, { ids::depth, -6.0f } } },
        { 90, { { ids::dualMono, 1.0f } } },
        { 91, { { ids::dualMono, 0.0f } } },
        { 100, { { ids::mode, 3.0f }, { ids::autoRelease, 1.0f } } },
        { 110, { { ids::autoGainOn, 1.0f }, { ids::dualMono, 1.0f } } },
        { 120, { { ids::trafoOn, 1.0f }, { ids::detectorPeak, 0.0f }, { ids::drive, 0.2f } } },
        { 140, { { ids::safeMode, 2.0f }, { ids::scHpf, 50.0f }, { ids::outputHpf, 150.0f } } },
        { 150, { { ids::kneeHard, 1.0f }, { ids::mode, 2.0f }, { ids::dualMono, 0.0f } } },
        { 160, { { ids::safeMode, 0.0f }, { ids::detail, 0.0f }, { ids::outputLpf, 5000.0f } } },
        { 170, { { ids::autoRelease, 0.0f }, { ids::drive, 0.0f }, { ids::scHpf, 0.0f } } },
        { 180, { { ids::bypassOn, 1.0f }, { ids::outputGain, -6.0f } } },
        { 200, { { ids::bypassOn, 0.0f }, { ids::mix, 0.5f }, { ids::mode, 0.0f } } },
        { 220, { { ids::autoGainOn, 0.0f }, { ids::threshold, -30.0f } } },
    };

    for (const auto& [at, settings] : moves)
        if (at == block)
            for (const auto& [id, value] : settings)
                harness.set (id, value);
}

std::vector<RenderCase> renderCases()
{
    return {
        { "default", {} },
        { "type two", { { ids::mode, 1.0f } } },
        { "type one", { { ids::mode, 2.0f } } },
        { "type zero", { { ids::mode, 3.0f } } },
        { "rms soft knee", { { ids::detectorPeak, 0.0f }, { ids::kneeHard, 1.0f }, { ids::threshold, -30.0f } } },
        { "auto release", { { ids::autoRelease, 1.0f } } },
        { "auto release type two dual mono", { { ids::autoRelease, 1.0f }, { ids::mode, 1.0f }, { ids::dualMono, 1.0f } } },
        { "auto release type zero rms", { { ids::autoRelease, 1.0f }, { ids::mode, 3.0f }, { ids::detectorPeak, 0.0f } } },
        { "auto release type one soft", { { ids::autoRelease, 1.0f }, { ids::mode, 2.0f }, { ids::kneeHard, 1.0f } } },
        { "auto gain", { { ids::autoGainOn, 1.0f }, { ids::inputGain, 4.0f } } },
        { "auto gain dual mono", { { ids::autoGainOn, 1.0f }, { ids::dualMono, 1.0f }, { ids::threshold, -28.0f } } },
        { "drive full", { { ids::drive, 1.0f } }, 48000.0, 512, 2, false, true },
        { "drive detail tone", { { ids::drive, 0.5f }, { ids::detail, 10.0f }, { ids::depth, 6.0f }, { ids::tilt, -4.0f }, { ids::clarity, 3.0f } },
          48000.0, 512, 2, false, true },
        { "detail type zero", { { ids::detail, 6.0f }, { ids::mode, 3.0f }, { ids::threshold, -12.0f } } },
        { "tone only", { { ids::depth, -5.0f }, { ids::tilt, 7.0f }, { ids::clarity, -9.0f } } },
        { "transformer off", { { ids::trafoOn, 0.0f } } },
        { "transformer off drive", { { ids::trafoOn, 0.0f }, { ids::drive, 0.7f }, { ids::mode, 2.0f } }, 48000.0, 512, 2, false, true },
        { "colour", {}, 48000.0, 512, 2, true },
        { "dual mono", { { ids::dualMono, 1.0f }, { ids::detail, 5.0f }, { ids::drive, 0.3f } }, 48000.0, 512, 2, false, true },
        { "limiter off hot", { { ids::safeMode, 0.0f }, { ids::inputGain, 6.0f }, { ids::outputGain, 6.0f } } },
        { "limiter aggro hot", { { ids::safeMode, 2.0f }, { ids::inputGain, 6.0f }, { ids::outputGain, 6.0f } } },
        { "filters and mix", { { ids::scHpf, 90.0f }, { ids::outputHpf, 200.0f }, { ids::outputLpf, 4000.0f }, { ids::mix, 0.6f }, { ids::outputGain, -3.0f } } },
        { "mono", {}, 48000.0, 512, 1 },
        { "mono character", worstCase, 48000.0, 512, 1, true, true },
        { "worst case", worstCase, 48000.0, 512, 2, false, true },
        { "worst case colour", worstCase, 48000.0, 512, 2, true, true },
        { "worst case block 32", worstCase, 48000.0, 32, 2, false, true },
        { "worst case automated", worstCase, 48000.0, 64, 2, true, true, automateEveryBlock },
        { "setting moves", {}, 48000.0, 64, 2, true, true, automateSettingMoves },
        { "setting moves mono", {}, 48000.0, 64, 1, false, true, automateSettingMoves },
        { "default 44.1 kHz", {}, 44100.0, 441 },
        { "worst case 44.1 kHz", worstCase, 44100.0, 512, 2, false, true },
        { "auto release type one 44.1 kHz", { { ids::autoRelease, 1.0f }, { ids::mode, 2.0f } }, 44100.0, 256 },
        { "setting moves 44.1 kHz", {}, 44100.0, 100, 2, false, true, automateSettingMoves },
        { "default block 32", {}, 48000.0, 32 },
        { "host block above the internal block", worstCase, 48000.0, 10000, 2, false, true, {}, 64 },
    };
}

//==============================================================================
void writeReferences (const std::string& path, const std::vector<std::pair<std::string, std::vector<float>>>& renders)
{
    std::ofstream out (path);
    out << "// Generated by EngineEquivalenceTest with KIRO_RECORD_REFERENCE_RENDERS set: per render,\n"
           "// per 10 ms window and channel, the RMS, the peak and one sample. Do not edit.\n"
           "#pragma once\n\n"
           "namespace kiro::test::reference\n{\n"
           "struct Render\n{\n    const char* name;\n    int count;\n    const float* values;\n};\n\n";

    out << std::setprecision (7);

    for (size_t r = 0; r < renders.size(); ++r)
    {
        out << "inline constexpr float render" << r << "[] {";
        const auto& values = renders[r].second;

        for (size_t i = 0; i < values.size(); ++i)
            out << (i % 8 == 0 ? "\n    " : " ") << values[i] << ",";

        out << "\n};\n\n";
    }

    out << "inline constexpr Render renders[] {\n";
    for (size_t r = 0; r < renders.size(); ++r)
        out << "    { \"" << renders[r].first << "\", " << renders[r].second.size() << ", render" << r << " },\n";
    out << "};\n} // namespace kiro::test::reference\n";
}

const kiro::test::reference::Render* findReference (const char* name)
{
    for (const auto& r : kiro::test::reference::renders)
        if (std::string (r.name) == name)
            return &r;
    return nullptr;
}

/** RMS within 0.01 dB (or 1e-5 apart near silence), peaks and samples within
    1e-4 of full scale: far below any audible change, far above the drift of a
    reordered float sum. */
bool withinTolerance (int kind, float expected, float actual)
{
    if (! std::isfinite (actual))
        return false;

    const auto difference = std::abs (expected - actual);

    if (kind == 0)
        return difference <= 1.0e-5f || (expected > 1.0e-6f && actual > 1.0e-6f
                                         && std::abs (20.0f * std::log10 (actual / expected)) <= 0.01f);

    return difference <= 1.0e-4f;
}

void expectRendersMatchReferences()
{
    const auto cases = renderCases();
    static const char* const kinds[] { "RMS", "peak", "sample" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* reference = findReference (c.name);
        ASSERT_NE (reference, nullptr) << "no reference recorded";

        const auto values = render (c);
        ASSERT_EQ ((int) values.size(), reference->count);

        int mismatches = 0;
        std::string first;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto kind = (int) (i % valuesPerWindow);
            if (withinTolerance (kind, reference->values[i], values[i]))
                continue;

            if (mismatches++ == 0)
            {
                const auto perWindow = (size_t) (valuesPerWindow * c.channels);
                first = std::string (kinds[kind]) + " of window " + std::to_string (i / perWindow) + ", channel "
                      + std::to_string ((i % perWindow) / valuesPerWindow) + ": expected "
                      + std::to_string (reference->values[i]) + ", got " + std::to_string (values[i]);
            }
        }

        EXPECT_EQ (mismatches, 0) << "first: " << first;
    }
}

/** The hot loops' form for one scope: the wide one is taken wherever the
    processor has it, so the baseline one needs its own run. */
class ScopedVectorPath
{
public:
    explicit ScopedVectorPath (bool wide) { kiro::engine::setWideVectorPathEnabled (wide); }
    ~ScopedVectorPath() { kiro::engine::setWideVectorPathEnabled (true); }
};
} // namespace

TEST (EngineEquivalence, RendersMatchTheRecordedReferences)
{
    if (const auto* recordPath = std::getenv ("KIRO_RECORD_REFERENCE_RENDERS"))
    {
        const ScopedVectorPath baseline (false);
        std::vector<std::pair<std::string, std::vector<float>>> renders;
        for (const auto& c : renderCases())
            renders.emplace_back (c.name, render (c));

        writeReferences (recordPath, renders);
        GTEST_SKIP() << "references written to " << recordPath;
    }

    for (const auto wide : { false, true })
    {
        if (wide && ! kiro::engine::isWideVectorPathAvailable())
            continue;

        SCOPED_TRACE (wide ? "wide vector path" : "baseline vector path");
        const ScopedVectorPath path (wide);
        expectRendersMatchReferences();
    }
}
