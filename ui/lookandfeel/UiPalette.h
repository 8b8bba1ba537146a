#pragma once

#include "ui/lookandfeel/ConstantColour.h"

/** The named colours of the user interface, parsed from their ARGB text while
    compiling, so that they exist before any other code runs. Some share a
    value; they stay separate so that one role can change without the other. */
namespace UiPalette
{
inline constexpr ConstantColour buttonLight { "FFE6E7E8" };
inline constexpr ConstantColour controlDark { "FF1C1C1C" };
inline constexpr ConstantColour barGrey     { "FF383838" };
inline constexpr ConstantColour teal        { "FF4cb3ab" };
inline constexpr ConstantColour deepBlue    { "FF1f4963" };
inline constexpr ConstantColour offWhite    { "FFF2F0E9" };
inline constexpr ConstantColour fieldDark   { "FF2d2d2d" };
inline constexpr ConstantColour midGrey     { "FF8E8E8E" };
inline constexpr ConstantColour navy        { "FF0E3A64" };
inline constexpr ConstantColour hoverGrey   { "FF8E8E8E" };
inline constexpr ConstantColour buttonDark  { "FF193949" };
inline constexpr ConstantColour textDark    { "FF1C1C1C" };
inline constexpr ConstantColour pink        { "FFD368AC" };
inline constexpr ConstantColour idleGrey    { "FF4C4C4C" };
inline constexpr ConstantColour skyBlue     { "FF3cb3e2" };
} // namespace UiPalette
