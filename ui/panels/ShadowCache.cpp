/*
 * Makes and caches blurred rounded-rectangle images for panel shadows. get reduces its arguments
 * to a key. On a hit it stamps the entry with a fresh use count and returns its image. On a miss
 * it evicts the entry with the oldest stamp if full, then renders and stores a new image. One
 * function-local static cache serves every caller.
 */
#include "ui/panels/ShadowCache.h"

#include "ui/panels/StackBlur.h"

ShadowCacheKey makeShadowCacheKey (int width, int height, float cornerRadius, juce::Colour colour, int blur) noexcept
{
    ShadowCacheKey key;
    key.width = juce::jmax (1, width);
    key.height = juce::jmax (1, height);
    // Example: radii 12.004 and 12.0 both round to 1200 and share an image.
    key.radiusHundredths = juce::roundToInt (cornerRadius * 100.0f);
    // Blurs below 3, including 0 and negatives, map to the smallest radius, and the image made for
    // such a key is blurred at that radius.
    key.blur = blur < 3 ? stackBlurMinRadius : blur;
    key.argb = colour.getARGB();
    return key;
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    // Example: blur 2 gives a 10 px margin, so a 100 × 40 rectangle lies on a 120 × 60 image.
    const auto margin = juce::jmax (6, 2 * blur + 6);

    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true, juce::SoftwareImageType());

    {
        // The Graphics lives in its own scope, so it is gone before the blur writes the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) width, (float) height, cornerRadius);
    }

    if (blur > 0 && image.isValid())
        applyStackBlur (image, blur);

    return image;
}

juce::Image ShadowImageCache::get (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    const auto key = makeShadowCacheKey (width, height, cornerRadius, colour, blur);

    if (auto found = entries.find (key); found != entries.end())
    {
        // Each hit takes the next counter value, making it the newest entry.
        found->second.lastUse = ++useCounter;
        return found->second.image;
    }

    // Only a miss into a full cache evicts, so the size never exceeds the capacity.
    if (entries.size() >= capacity)
        evictLeastRecentlyUsed();

    // Width, height and blur come from the key, already normalised; colour and the unrounded
    // radius come from the call.
    auto image = makeShadowImage (key.width, key.height, cornerRadius, colour, key.blur);
    entries[key] = Entry { image, ++useCounter };
    return image;
}

void ShadowImageCache::evictLeastRecentlyUsed()
{
    // A linear scan: the cache holds a few dozen entries at most.
    auto oldest = entries.begin();

    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse)
            oldest = it;

    if (oldest != entries.end())
        entries.erase (oldest);
}

ShadowImageCache& getShadowCache()
{
    // Process-wide so that every editor of every instance reuses the same
    // shadows; created on first use.
    static ShadowImageCache cache;
    return cache;
}

juce::Image getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    return getShadowCache().get (width, height, cornerRadius, colour, blur);
}
