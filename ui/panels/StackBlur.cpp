/*
 * Blurs an image in place with a stack blur. Every channel of every row is blurred, then every
 * channel of every column. blurLine handles each line with a triangular window of radius r. The
 * radius is clamped to the supported range and picks a multiplier and shift from the two tables,
 * so each output needs one multiply and one right shift of the window's weighted sum. One stack
 * buffer of 2r + 1 values is reused for all lines.
 */
#include "ui/panels/StackBlur.h"

#include <array>
#include <vector>

namespace
{
// The algorithm's standard tables, indexed by radius.
constexpr std::array<juce::uint16, 255> multiplierTable {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
};

constexpr std::array<juce::uint8, 255> shiftTable {
     9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
};

/** One channel of one row or column: `count` samples `step` bytes apart.
    The window of 2r + 1 samples is kept as a ring (the "stack"); the running
    sums of its rising and falling halves turn the triangle into three
    additions per sample. Each source sample is read before its output is
    written, so the line can be blurred in place. */
void blurLine (juce::uint8* line, int count, int step, int radius, std::vector<juce::uint32>& stack)
{
    // Each pass writes one blurred value per sample, so count outputs come from count inputs.
    const auto windowSize = 2 * radius + 1;
    const auto multiplier = stackBlurMultiplier (radius);
    const auto shift = stackBlurShift (radius);
    const auto last = count - 1;

    auto sample = [line, step] (int index) { return (juce::uint32) line[index * step]; };

    juce::uint32 sum = 0, sumIn = 0, sumOut = 0;

    // The edge is extended: the first sample fills the centre and left half of the window, with
    // weights 1 to r + 1 rising toward the centre.
    for (int i = 0; i <= radius; ++i)
    {
        const auto value = sample (0);
        stack[(size_t) i] = value;
        sum += value * (juce::uint32) (i + 1);
        sumOut += value;
    }

    // The right half takes the next r samples, repeating the last one on a line shorter than r,
    // with weights falling from r to 1. Example: r = 2 over a, b, c gives sum = a + 2a + 3a + 2b +
    // c = 6a + 2b + c, a total weight of 9.
    for (int i = 1; i <= radius; ++i)
    {
        const auto value = sample (juce::jmin (i, last));
        stack[(size_t) (i + radius)] = value;
        sum += value * (juce::uint32) (radius + 1 - i);
        sumIn += value;
    }

    // stackIndex marks the ring slot holding the centre sample; sourceIndex is the last sample
    // read into the ring.
    auto stackIndex = radius;
    auto sourceIndex = juce::jmin (radius, last);

    for (int i = 0; i < count; ++i)
    {
        // The weighted sum times the multiplier, shifted right by the shift, becomes the blurred
        // value at position i.
        line[i * step] = (juce::uint8) ((sum * multiplier) >> shift);

        // Moving right by one lowers every left-half weight by one, so the sum loses all of
        // sumOut.
        sum -= sumOut;

        // The oldest slot lies r + 1 after the centre, modulo 2r + 1. It leaves sumOut and is
        // refilled with the incoming sample.
        auto oldest = stackIndex + windowSize - radius;
        if (oldest >= windowSize)
            oldest -= windowSize;

        sumOut -= stack[(size_t) oldest];

        // Past the end the last sample repeats, extending that edge as at the start.
        if (sourceIndex < last)
            ++sourceIndex;

        const auto incoming = sample (sourceIndex);
        stack[(size_t) oldest] = incoming;
        sumIn += incoming;
        // The incoming sample joins with weight 1 and every right-half weight rises by one, hence
        // adding all of sumIn.
        sum += sumIn;

        if (++stackIndex >= windowSize)
            stackIndex = 0;

        // The new centre moves out of the right half and into the left.
        const auto centre = stack[(size_t) stackIndex];
        sumOut += centre;
        sumIn -= centre;
    }
}
} // namespace

juce::uint32 stackBlurMultiplier (int radius) noexcept
{
    // A radius outside the tables' range reads the nearest end entry instead of indexing past it.
    return multiplierTable[(size_t) juce::jlimit (0, stackBlurMaxRadius, radius)];
}

int stackBlurShift (int radius) noexcept
{
    return shiftTable[(size_t) juce::jlimit (0, stackBlurMaxRadius, radius)];
}

void applyStackBlur (juce::Image& image, int radius)
{
    if (! image.isValid())
        return;

    // Clamping means a requested radius of 0 or less still blurs, at the minimum radius.
    radius = juce::jlimit (stackBlurMinRadius, stackBlurMaxRadius, radius);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const auto width = pixels.width;
    const auto height = pixels.height;
    // All pixelStride bytes of each pixel are blurred, so every channel, alpha included, gets the
    // same treatment.
    const auto channels = pixels.pixelStride;

    // One buffer sized for this radius serves every row and column, since blurLine refills it
    // before use.
    std::vector<juce::uint32> stack ((size_t) (2 * radius + 1));

    for (int y = 0; y < height; ++y)
        for (int c = 0; c < channels; ++c)
            blurLine (pixels.getLinePointer (y) + c, width, pixels.pixelStride, radius, stack);

    // Columns step by lineStride and read the rows already blurred, so the result is the
    // horizontal pass followed by the vertical one.
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c)
            blurLine (pixels.getPixelPointer (x, 0) + c, height, pixels.lineStride, radius, stack);
}
