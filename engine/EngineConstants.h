#pragma once

#include "parameters/ParameterRanges.h"

#include <algorithm>

/** The engine's shared constants: conversion factors, smoothing times and the
    floors below which a stage counts as off. */
namespace kiro::engine
{
//==============================================================================
// Conversions

/** ln 10 / 20: e^(dB x this) is the gain of a level in dB. */
inline constexpr float nepersPerDecibel = 0.115129255f;

/** 20 / ln 10: a natural logarithm times this is a level in dB. */
inline constexpr float decibelsPerNeper = 8.685889638f;

/** ln 1000: the natural logarithm of a fall by 60 dB. */
inline constexpr double nepersPer60Decibels = 6.907755;

//==============================================================================
// Release

/** Every release time the envelopes use is held to the parameter's range. */
inline float clampReleaseMs (float releaseMs) noexcept
{
    return std::clamp (releaseMs, minimumReleaseMs, maximumReleaseMs);
}

/** The release time follows its smoother through a further one-pole of this time. */
inline constexpr double releaseTimeSmoothingSeconds = 0.04;

//==============================================================================
// Smoothing times of the parameter smoothers, in seconds

inline constexpr double parameterSmoothingSeconds = 0.025; // every smoother not listed below
inline constexpr double outputHpfSmoothingSeconds = 0.100;
inline constexpr double outputHpfSwitchSeconds = 0.040;
inline constexpr double outputLpfSwitchSeconds = 0.030;
inline constexpr double detectorBlendSeconds = 0.008; // peak/RMS and hard/soft knee
inline constexpr double transformerSwitchSeconds = 0.012;
inline constexpr double bypassFadeSeconds = 0.020;
inline constexpr double limiterSwitchSeconds = 0.023;
inline constexpr double dualMonoSwitchSeconds = 0.010;

//==============================================================================
// Activity floors

/** A drive, transformer, side-chain filter or limiter amount at or below this is off. */
inline constexpr float amountActivityFloor = 1.0e-6f;

/** A detail value at or below this is off. */
inline constexpr float detailActivityFloor = 0.01f;

/** A detail boost at or below this is gone (a step of 1e-5 of the signal):
    the released boost decays exponentially and would otherwise keep the
    stage running for seconds. */
inline constexpr float detailBoostFloorDb = 1.0e-4f;

/** The envelopes never fall below this linear level. */
inline constexpr float envelopeFloor = 1.0e-9f;
} // namespace kiro::engine
