#pragma once

#include <functional>

namespace TovDialog
{
/** The code a dialog closes with. A content may close with any other value;
    it is delivered unchanged. */
using DialogResult = int;

inline constexpr DialogResult dialogCancelled = 0;
inline constexpr DialogResult dialogConfirmed = 1;

/** Closes a dialog with a result; only the first call of a dialog counts. */
using CloseFunction = std::function<void (DialogResult)>;
} // namespace TovDialog
