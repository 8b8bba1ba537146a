#pragma once

#include <cstddef>

namespace kiro
{
/** The two state slots the user compares. Slot operations take an int and read
    any value other than 0 as slot B. */
enum KiroSlot : int
{
    slotA = 0,
    slotB = 1
};

constexpr std::size_t slotIndex (int slot) noexcept
{
    return slot == slotA ? 0 : 1;
}
} // namespace kiro
