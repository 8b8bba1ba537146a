#pragma once

#include <cstring>
#include <type_traits>

namespace kiro::engine
{
/** Whether two values hold the same bits (a NaN matches itself, -0 and +0
    differ). The type must have no padding: its own header says so by a
    static_assert. */
template <typename Value>
bool haveSameBits (const Value& a, const Value& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Value>, "compared as bytes");
    return std::memcmp (&a, &b, sizeof (Value)) == 0;
}
} // namespace kiro::engine
