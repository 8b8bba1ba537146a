#pragma once

#include <juce_graphics/juce_graphics.h>

// One background per compressor type: the same panel, its metal tinted. The
// editor cross-fades between them, so only colours may differ, never positions.
struct PanelTheme
{
    juce::String fileName;
    juce::Colour surfaceTop;
    juce::Colour surfaceBottom;
    juce::Colour headerTop;
    juce::Colour headerBottom;
    juce::Colour accent;
    juce::int64 grainSeed = 0;
};

inline juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }

inline std::vector<PanelTheme> panelThemes()
{
    return {
        { "KIRO_BG.png", argb (0xff2a2c2f), argb (0xff1c1d20), argb (0xff161719), argb (0xff111214), argb (0xff4cb3ab), 0x4b1 },
        { "KIRO_BG_SKYBLUE.png", argb (0xff1f343e), argb (0xff14232b), argb (0xff111c22), argb (0xff0c151a), argb (0xff3cb3e2), 0x4b2 },
        { "KIRO_BG_BLUE.png", argb (0xff1f2a3d), argb (0xff141b29), argb (0xff111723), argb (0xff0c111b), argb (0xff5b8fe0), 0x4b3 },
        { "KIRO_BG_PURPLE.png", argb (0xff2d2439), argb (0xff1d1727), argb (0xff181320), argb (0xff120e18), argb (0xffd368ac), 0x4b4 },
    };
}
