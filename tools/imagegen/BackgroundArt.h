#pragma once

#include "ArtFonts.h"
#include "PanelTheme.h"

// The editor's front panel at twice its design size: everything the editor's
// components do not draw themselves (logo, captions, scales, fader slots, meter wells).
namespace BackgroundArt
{
juce::Image drawBackground (const PanelTheme& theme, const ArtFonts& fonts);
} // namespace BackgroundArt
