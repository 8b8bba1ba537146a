#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <tuple>

/** What identifies one shadow image. Sizes are at least 1, the radius is kept
    in hundredths (radii closer than that share an image) and blurs below 3
    are all stored as 2, the blur's smallest radius. */
struct ShadowCacheKey
{
    int width = 1;
    int height = 1;
    int radiusHundredths = 0;
    int blur = 2;
    juce::uint32 argb = 0;

    auto tied() const noexcept { return std::tie (width, height, radiusHundredths, blur, argb); }
    bool operator< (const ShadowCacheKey& other) const noexcept { return tied() < other.tied(); }
    bool operator== (const ShadowCacheKey& other) const noexcept { return tied() == other.tied(); }
};

ShadowCacheKey makeShadowCacheKey (int width, int height, float cornerRadius, juce::Colour colour, int blur) noexcept;

/** A new software image of a blurred rounded rectangle of width x height in
    the colour, with a margin of 2 * blur + 6 pixels (at least 6) on every
    side for the blur to spread into. */
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

/** Shadow images by key, holding the most recently used ones. Making a shadow
    costs two passes over the whole image while drawing a cached one is a
    single masked fill; but the sizes drawn are not a fixed set (the preset
    browser's height follows its rows), so the oldest entries make way. */
class ShadowImageCache
{
public:
    static constexpr size_t defaultCapacity = 32;

    explicit ShadowImageCache (size_t maxEntries = defaultCapacity) : capacity (juce::jmax<size_t> (1, maxEntries)) {}

    /** The image for these values, made (and stored) when missing. */
    juce::Image get (int width, int height, float cornerRadius, juce::Colour colour, int blur);

    bool contains (const ShadowCacheKey& key) const { return entries.count (key) != 0; }
    size_t size() const noexcept { return entries.size(); }
    size_t getCapacity() const noexcept { return capacity; }

private:
    struct Entry
    {
        juce::Image image;
        std::uint64_t lastUse = 0;
    };

    void evictLeastRecentlyUsed();

    std::map<ShadowCacheKey, Entry> entries;
    std::uint64_t useCounter = 0;
    size_t capacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShadowImageCache)
};

/** The process-wide cache that every panel draws its shadows from, shared by
    all editors and plug-in instances in the process. Message thread only. */
ShadowImageCache& getShadowCache();

/** The cached shadow image for these values, made when missing. */
juce::Image getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);
