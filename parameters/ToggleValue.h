#pragma once

namespace kiro
{
/** Whether a switch's value means on: its raw value (0 or 1 as the tree keeps
    it) or its normalised one. The framework's boolean parameter stores any
    normalised value it is given and reads from 0.5 up as on; the tree's raw
    value is that one rounded to 0 or 1, so both agree with this rule. */
constexpr bool isToggleOn (float value) noexcept
{
    return value > 0.5f;
}
} // namespace kiro
