#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

// Where every child of the editor sits, in design pixels of the 832 x 480
// window. The editor's resized and the background art generator both read
// this table, so the engravings of the art and the controls over them can
// never drift apart.
namespace kiro::layout
{
inline constexpr int editorWidth = 832;
inline constexpr int editorHeight = 480;

/** The header row (preset bar, A/B, info, bypass) sits above this line; the bypass dimmer starts at it. */
inline constexpr int headerHeight = 64;

/** Rotary knobs turn through 270 degrees, from lower left to lower right. */
inline constexpr float rotaryStartRadians = 1.25f * juce::MathConstants<float>::pi;
inline constexpr float rotaryEndRadians = 2.75f * juce::MathConstants<float>::pi;

enum class Parent
{
    editor,
    infoPanel,
    menuPanel,
    debugPanel
};

/** How a child follows the editor's size when it differs from the design size. */
enum class Anchor
{
    fixed,        // stays where the table puts it
    right,        // keeps its distance to the editor's right edge
    stretchRight, // keeps its left edge; its right edge keeps its distance to the editor's right edge
    fill,         // the whole editor
    belowHeader   // the whole editor below the header, never a negative height
};

struct Box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int getRight() const noexcept { return x + width; }
    constexpr int getBottom() const noexcept { return y + height; }
    constexpr bool operator== (const Box& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

struct Entry
{
    std::string_view name;
    Parent parent = Parent::editor;
    Box bounds;
    Anchor anchor = Anchor::fixed;
};

/** Bounds at the design size. The header row is built from the right: BYP at
    W - 98, "+" 46 left of it, B 46 left of "+", A touching B, ">" 46 left of
    A, and the preset bar filling up to ">". Character buttons stack at 48 px. */
inline constexpr std::array<Entry, 52> entries { {
    { "joinedUnderlay", Parent::editor, { 0, 0, 832, 480 }, Anchor::fill },
    { "previousPresetButton", Parent::editor, { 172, 15, 34, 34 } },
    { "presetBar", Parent::editor, { 206, 15, 356, 34 }, Anchor::stretchRight },
    { "nextPresetButton", Parent::editor, { 562, 15, 34, 34 }, Anchor::right },
    { "slotAButton", Parent::editor, { 608, 15, 34, 34 }, Anchor::right },
    { "slotBButton", Parent::editor, { 642, 15, 34, 34 }, Anchor::right },
    { "infoButton", Parent::editor, { 688, 15, 34, 34 }, Anchor::right },
    { "bypassButton", Parent::editor, { 734, 15, 50, 34 }, Anchor::right },

    { "thresholdKnob", Parent::editor, { 48, 128, 112, 112 } },
    { "releaseKnob", Parent::editor, { 176, 128, 112, 112 } },
    { "releaseDimmer", Parent::editor, { 176, 128, 112, 112 } },
    { "inputKnob", Parent::editor, { 48, 288, 112, 112 } },
    { "outputKnob", Parent::editor, { 176, 288, 112, 112 } },
    { "clarityKnob", Parent::editor, { 336, 128, 64, 64 } },
    { "toneKnob", Parent::editor, { 336, 232, 64, 64 } },
    { "depthKnob", Parent::editor, { 336, 336, 64, 64 } },
    { "detailSlider", Parent::editor, { 430, 120, 35, 171 } },
    { "driveSlider", Parent::editor, { 478, 120, 35, 171 } },
    { "detailLabel", Parent::editor, { 416, 288, 64, 20 } },
    { "driveLabel", Parent::editor, { 464, 288, 64, 20 } },
    { "kneeButton", Parent::editor, { 544, 128, 64, 32 } },
    { "detectorButton", Parent::editor, { 544, 176, 64, 32 } },
    { "modeButton", Parent::editor, { 544, 224, 64, 32 } },
    { "autoReleaseButton", Parent::editor, { 544, 272, 64, 32 } },
    { "grMeter", Parent::editor, { 648, 128, 48, 272 } },
    { "vuMeter", Parent::editor, { 728, 128, 48, 272 } },
    { "bypassDimmer", Parent::editor, { 0, 64, 832, 416 }, Anchor::belowHeader },
    { "menuDismissOverlay", Parent::editor, { 0, 0, 832, 480 }, Anchor::fill },
    { "skyBlueTint", Parent::editor, { 0, 0, 832, 480 }, Anchor::fill },
    { "blueTint", Parent::editor, { 0, 0, 832, 480 }, Anchor::fill },
    { "purpleTint", Parent::editor, { 0, 0, 832, 480 }, Anchor::fill },
    { "logoHitbox", Parent::editor, { 32, 0, 128, 64 } },

    { "menuPanel", Parent::editor, { 8, 72, 240, 288 } },
    { "manualButton", Parent::menuPanel, { 56, 152, 128, 32 } },
    { "websiteButton", Parent::menuPanel, { 56, 192, 128, 32 } },
    { "shortcutsButton", Parent::menuPanel, { 56, 232, 128, 32 } },

    { "infoPanel", Parent::editor, { 584, 72, 240, 360 } },
    { "dualMonoButton", Parent::infoPanel, { 56, 24, 128, 32 } },
    { "safeButton", Parent::infoPanel, { 56, 64, 128, 32 } },
    { "trafoButton", Parent::infoPanel, { 56, 104, 128, 32 } },
    { "scHpfControl", Parent::infoPanel, { 56, 144, 128, 32 } },
    { "autoGainButton", Parent::infoPanel, { 56, 184, 128, 32 } },
    { "outputHpfKnob", Parent::infoPanel, { 16, 224, 64, 64 } },
    { "mixKnob", Parent::infoPanel, { 88, 224, 64, 64 } },
    { "outputLpfKnob", Parent::infoPanel, { 160, 224, 64, 64 } },
    { "outputHpfLabel", Parent::infoPanel, { 16, 296, 64, 16 } },
    { "mixLabel", Parent::infoPanel, { 88, 296, 64, 16 } },
    { "outputLpfLabel", Parent::infoPanel, { 160, 296, 64, 16 } },
    { "versionLabel", Parent::infoPanel, { 16, 312, 192, 32 } },

    { "debugPanel", Parent::editor, { 392, 192, 160, 144 } },
    { "v3Button", Parent::debugPanel, { 16, 20, 128, 32 } },
    { "agDebugLabel", Parent::debugPanel, { 12, 57, 137, 80 } },
} };

constexpr const Entry* find (std::string_view name) noexcept
{
    for (const auto& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

/** The bounds of a child in its parent when the editor is width x height. */
constexpr Box boundsAt (const Entry& entry, int width, int height) noexcept
{
    const auto dx = width - editorWidth;
    auto box = entry.bounds;
    switch (entry.anchor)
    {
        case Anchor::fixed: break;
        case Anchor::right: box.x += dx; break;
        case Anchor::stretchRight: box.width += dx; break;
        case Anchor::fill: box = { 0, 0, width, height }; break;
        case Anchor::belowHeader: box = { 0, headerHeight, width, height > headerHeight ? height - headerHeight : 0 }; break;
    }
    return box;
}

/** The design-size bounds of a named child; an empty box for an unknown name. */
constexpr Box boundsOf (std::string_view name) noexcept
{
    const auto* entry = find (name);
    return entry != nullptr ? entry->bounds : Box {};
}

inline juce::Rectangle<int> toRectangle (Box box) noexcept
{
    return { box.x, box.y, box.width, box.height };
}

inline juce::Rectangle<float> toFloatRectangle (Box box) noexcept
{
    return toRectangle (box).toFloat();
}

static_assert (boundsOf ("presetBar").getRight() == boundsOf ("nextPresetButton").x);
static_assert (boundsOf ("slotAButton").getRight() == boundsOf ("slotBButton").x);
static_assert (boundsOf ("bypassButton").x == editorWidth - 98);
static_assert (boundsOf ("releaseDimmer") == boundsOf ("releaseKnob"));
} // namespace kiro::layout
