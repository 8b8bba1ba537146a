#pragma once

#include <cstdint>
#include <cstring>

namespace kiro::engine
{
/** The bits of a few block-rate inputs at the last block, so that work whose
    results follow from those inputs alone is skipped while none of them
    moved. Bits, not values: a NaN that stays matches, and -0 and +0 differ. */
template <int numInputs>
class InputBits
{
public:
    /** Whether the inputs have the bits remembered last (never right after
        forget()). Compared one by one, each straight from where it is kept. */
    bool matches (const float (&inputs)[numInputs]) const noexcept
    {
        auto same = remembered;
        for (int i = 0; i < numInputs && same; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &inputs[i], sizeof (bits));
            same = bits == last[i];
        }

        return same;
    }

    /** Apart from matches: written only when one moved, which is rare. */
    void remember (const float (&inputs)[numInputs]) noexcept
    {
        std::memcpy (last, inputs, sizeof (last));
        remembered = true;
    }

    void forget() noexcept { remembered = false; }

private:
    std::uint32_t last[numInputs] {};
    bool remembered = false;
};
} // namespace kiro::engine
