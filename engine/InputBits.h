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
        auto differences = remembered ? 0u : 1u;

        for (int i = 0; i < numInputs; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &inputs[i], sizeof (bits));
            differences |= bits ^ last[i];
            last[i] = bits;
        }

        remembered = true;
        return differences == 0;
    }

    void forget() noexcept { remembered = false; }

private:
    std::uint32_t last[numInputs] {};
    bool remembered = false;
};
} // namespace kiro::engine
