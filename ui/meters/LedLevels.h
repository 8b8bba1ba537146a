#pragma once

#include <array>

/** Per-LED brightness rules shared by the two LED meters. */
inline constexpr int ledCount = 15;

using LedThresholds = std::array<float, ledCount>;   // dB, LED 1 first
using LedBrightness = std::array<float, ledCount>;   // 0..1, LED 1 first

/** Brightness of an LED that the level has only partly reached (fraction
    0..1 of the way from the previous LED's threshold): a smoothstep mapped
    onto 10..92 %, so a partial LED never looks fully lit; below a small
    fraction it stays dark. */
float ledPartialBrightness (float fraction) noexcept;

/** Moves every LED's brightness towards the target for levelDb (fast on the
    way up, slow on the way down). Not inverted, the LEDs light as the level
    rises through ascending thresholds; inverted, as it falls through
    descending ones. Returns whether any LED changed visibly. */
bool updateLedLevels (float levelDb, const LedThresholds& thresholdsDb, LedBrightness& brightness, bool inverted) noexcept;
