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
    /** Whether the inputs have the bits of the last call (never right after
        forget()); remembers the new ones either way. */
    bool unchanged (const float (&inputs)[numInputs]) noexcept
    {
        std::uint32_t bits[numInputs];
        std::memcpy (bits, inputs, sizeof (bits));

        // Compared one by one, each straight from where it is kept; written
        // only when one moved, which is rare.
        auto same = remembered;
        for (int i = 0; i < numInputs && same; ++i)
            same = bits[i] == last[i];

        if (same)
            return true;

        std::memcpy (last, bits, sizeof (bits));
        remembered = true;
        return false;
    }

    void forget() noexcept { remembered = false; }

private:
    std::uint32_t last[numInputs] {};
    bool remembered = false;
};
} // namespace kiro::engine
