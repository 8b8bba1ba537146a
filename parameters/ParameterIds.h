#pragma once

#include <array>

namespace kiro::ids
{
inline constexpr const char* bypassOn = "bypassOn";
inline constexpr const char* inputGain = "inputGain";
inline constexpr const char* outputGain = "outputGain";
inline constexpr const char* releaseMs = "releaseMs";
inline constexpr const char* threshold = "threshold";
inline constexpr const char* kneeHard = "kneeHard";
inline constexpr const char* detectorPeak = "detectorPeak";
inline constexpr const char* autoRelease = "autoRelease";
inline constexpr const char* autoGainOn = "autoGainOn";
inline constexpr const char* dualMono = "dualMono";
inline constexpr const char* mix = "mix";
inline constexpr const char* outputHpf = "outputHpf";
inline constexpr const char* outputLpf = "outputLpf";
inline constexpr const char* mode = "mode";
inline constexpr const char* safeMode = "safeMode";
inline constexpr const char* scHpf = "scHpf";
inline constexpr const char* depth = "depth";
inline constexpr const char* tilt = "tilt";
inline constexpr const char* clarity = "clarity";
inline constexpr const char* drive = "drive";
inline constexpr const char* detail = "detail";
inline constexpr const char* trafoOn = "trafoOn";

/** All 22 parameters in the host's order. */
inline constexpr std::array<const char*, 22> allParameters {
    bypassOn, inputGain, outputGain, releaseMs, threshold, kneeHard, detectorPeak, autoRelease,
    autoGainOn, dualMono, mix, outputHpf, outputLpf, mode, safeMode, scHpf,
    depth, tilt, clarity, drive, detail, trafoOn
};

/** The parameters that can dirty a slot. The order fixes the bits of the
    difference masks and the order of reference values and base strings, so it
    is part of the saved state and must never change. */
inline constexpr std::array<const char*, 21> KiroParameterIds {
    inputGain, outputGain, threshold, releaseMs, clarity, detail, tilt, depth, mix,
    outputHpf, outputLpf, scHpf, drive, safeMode, autoRelease, trafoOn, dualMono,
    autoGainOn, detectorPeak, kneeHard, mode
};

inline constexpr const char* treeType = "PARAMETERS_KIRO";
inline constexpr const char* filterOffSentinelsVersion = "filterOffSentinelsVersion";
inline constexpr const char* isStateA = "isStateA";
inline constexpr const char* uiInfoPanelVisible = "uiInfoPanelVisible";
} // namespace kiro::ids
