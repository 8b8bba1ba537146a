#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kiro::engine
{
/** Whether two values hold the same bits (a NaN matches itself), a word at a
    time and inline: asked every block, where a call to memcmp costs more.
    The type must have no padding: its own header says so by a static_assert. */
template <typename Value>
inline bool haveSameBits (const Value& a, const Value& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Value> && sizeof (Value) % sizeof (std::uint64_t) == 0,
                   "compared in whole words");
    const auto* bytesA = reinterpret_cast<const unsigned char*> (&a);
    const auto* bytesB = reinterpret_cast<const unsigned char*> (&b);
    std::uint64_t difference = 0;

    for (std::size_t i = 0; i < sizeof (Value); i += sizeof (std::uint64_t))
    {
        std::uint64_t wordA, wordB;
        std::memcpy (&wordA, bytesA + i, sizeof (wordA));
        std::memcpy (&wordB, bytesB + i, sizeof (wordB));
        difference |= wordA ^ wordB;
    }

    return difference == 0;
}
} // namespace kiro::engine
