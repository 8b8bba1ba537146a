/*
 * Checks applyStackBlur against a slow reference. The reference builds each output directly from a
 * triangle-weighted sum of neighbours, with edge pixels repeated, first along rows and then along
 * columns. It scales each sum with a multiplier and shift recomputed in closed form. readPixels
 * flattens image bytes into vectors so whole images can be compared at once, and makeNoiseImage
 * fills every channel with seeded random bytes so runs are repeatable. Further tests cover the
 * tables for every radius, clamping of the requested radius, and a uniform image.
 */
#include "ui/panels/StackBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The tables in closed form: the shift keeps the multiplier in 257..512.
int referenceShift (int radius)
{
    // The divisor is the sum of the triangle weights. For radius 2 the weights 1, 2, 3, 2, 1 sum
    // to 9, giving a shift of floor(log2 9) + 9 = 12.
    const auto divisor = (radius + 1) * (radius + 1);
    return (int) std::floor (std::log2 ((double) divisor)) + 9;
}

std::uint64_t referenceMultiplier (int radius)
{
    const auto divisor = (std::uint64_t) ((radius + 1) * (radius + 1));
    // This is a ceiling division of 2^shift by the divisor. For radius 2: 4096 / 9 = 455.1,
    // rounded up to 456. Since 2^(shift−9) ≤ divisor < 2^(shift−8), the quotient lies in (256,
    // 512].
    return ((std::uint64_t) 1 << referenceShift (radius)) / divisor + (((std::uint64_t) 1 << referenceShift (radius)) % divisor != 0 ? 1 : 0);
}

// Raw channel bytes of an image, row by row, without line padding.
struct Pixels
{
    int width = 0, height = 0, channels = 0;
    std::vector<int> values;

    // The layout is row-major with channels interleaved. For width 5 and 4 channels, (2, 1, 3)
    // maps to ((1 × 5) + 2) × 4 + 3 = 31.
    int& at (int x, int y, int c) { return values[(size_t) (((y * width) + x) * channels + c)]; }
};

Pixels readPixels (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Channels are counted as pixelStride, the bytes per pixel, in memory order. Reading through
    // getPixelPointer skips any padding at the end of each line.
    Pixels p { data.width, data.height, data.pixelStride, {} };
    p.values.resize ((size_t) (p.width * p.height * p.channels));

    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.at (x, y, c) = data.getPixelPointer (x, y)[c];

    return p;
}

// Straight from the definition: every output is the triangle-weighted sum of
// its neighbours (edges repeated), scaled by multiplier and shift.
Pixels referenceBlur (Pixels p, int radius)
{
    const auto mul = referenceMultiplier (radius);
    const auto shift = referenceShift (radius);

    auto pass = [&] (bool horizontal)
    {
        // Each pass reads only p and writes into a copy. This keeps results already written in the
        // current pass from feeding later pixels of the same pass.
        auto out = p;
        const auto length = horizontal ? p.width : p.height;

        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < p.channels; ++c)
                {
                    std::uint64_t sum = 0;

                    for (int k = -radius; k <= radius; ++k)
                    {
                        // Clamping repeats the edge pixel. At x = 0 with radius 2, offsets −2 and
                        // −1 both read column 0.
                        const auto pos = juce::jlimit (0, length - 1, (horizontal ? x : y) + k);
                        const auto weight = (std::uint64_t) (radius + 1 - std::abs (k));
                        sum += weight * (std::uint64_t) (horizontal ? p.at (pos, y, c) : p.at (x, pos, c));
                    }

                    // All-255 input at radius 2 gives a sum of 2295; 2295 × 456 = 1046520, and
                    // shifting right by 12 gives 255.5, which floors to 255.
                    out.at (x, y, c) = (int) ((sum * mul) >> shift);
                }

        // The column pass then runs on the row-blurred result.
        p = out;
    };

    pass (true);
    pass (false);
    return p;
}

juce::Image makeNoiseImage (juce::Image::PixelFormat format, int width, int height, int seed)
{
    // The image is not cleared because every byte is written below.
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    juce::Random random (seed);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < data.pixelStride; ++c)
                data.getPixelPointer (x, y)[c] = (juce::uint8) random.nextInt (256);

    return image;
}
} // namespace

TEST (StackBlur, TablesAreTheStandardMultiplierAndShiftForEveryRadius)
{
    for (int radius = 0; radius <= stackBlurMaxRadius; ++radius)
    {
        SCOPED_TRACE (radius);
        EXPECT_EQ (stackBlurShift (radius), referenceShift (radius));
        EXPECT_EQ ((std::uint64_t) stackBlurMultiplier (radius), referenceMultiplier (radius));

        // The largest sum of the radius keeps 255 and fits the 32-bit arithmetic.
        const auto maxSum = (std::uint64_t) 255 * (std::uint64_t) ((radius + 1) * (radius + 1));
        // The product must stay below 2^32 for every radius so the blur's 32-bit sums cannot
        // overflow.
        EXPECT_LT (maxSum * stackBlurMultiplier (radius), (std::uint64_t) 1 << 32);
        // A window of pure 255 must come back as exactly 255, not 254.
        EXPECT_EQ ((maxSum * stackBlurMultiplier (radius)) >> stackBlurShift (radius), 255u);
    }
}

TEST (StackBlur, MatchesTheReferenceOnEveryChannelOfEachPixelFormat)
{
    const struct { const char* name; juce::Image::PixelFormat format; } formats[] = {
        { "single channel", juce::Image::SingleChannel }, { "RGB", juce::Image::RGB }, { "ARGB", juce::Image::ARGB },
    };
    // Sizes below, around and above the window, a single pixel and a single row or column.
    const struct { int width, height, radius; } shapes[] = {
        { 1, 1, 2 }, { 9, 1, 3 }, { 1, 7, 2 }, { 5, 4, 2 }, { 13, 11, 3 }, { 17, 9, 6 }, { 6, 8, 20 },
    };

    for (const auto& format : formats)
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (juce::String (format.name) + " " + juce::String (shape.width) + "x" + juce::String (shape.height)
                          + " r" + juce::String (shape.radius));

            // The seed is built from the shape, so each shape gets fixed noise. For 13x11 at
            // radius 3 the seed is 406.
            auto image = makeNoiseImage (format.format, shape.width, shape.height, shape.width * 31 + shape.radius);
            const auto expected = referenceBlur (readPixels (image), shape.radius);

            applyStackBlur (image, shape.radius);
            const auto actual = readPixels (image);

            // A channel mismatch stops this case here, before comparing vectors laid out
            // differently.
            ASSERT_EQ (actual.channels, expected.channels);
            EXPECT_EQ (actual.values, expected.values);
        }
}

TEST (StackBlur, RadiusIsClampedToTwoAndTwoHundredFiftyFour)
{
    // Radii below 2 run as 2 and radii above 254 run as 254. The expected image is blurred at the
    // used radius.
    const struct { int requested, used; } cases[] = { { -5, 2 }, { 0, 2 }, { 1, 2 }, { 254, 254 }, { 400, 254 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        auto image = makeNoiseImage (juce::Image::SingleChannel, 7, 5, 99);
        const auto expected = referenceBlur (readPixels (image), c.used);

        applyStackBlur (image, c.requested);
        EXPECT_EQ (readPixels (image).values, expected.values);
    }
}

TEST (StackBlur, AnUniformImageStaysUniform)
{
    juce::Image image (juce::Image::ARGB, 40, 30, false, juce::SoftwareImageType());
    // A weighted mean of equal values is that value, so with exact tables the blur must not change
    // a single byte.
    image.clear (image.getBounds(), juce::Colour (0xFF336699));

    applyStackBlur (image, 52);

    for (const auto point : { juce::Point<int> (0, 0), juce::Point<int> (39, 29), juce::Point<int> (20, 15) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), 0xFF336699u);
}
