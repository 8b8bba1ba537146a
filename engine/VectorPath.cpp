/*
 * Decides at run time whether the hot loops take the wide form: a processor probe seeds the shared
 * flag at static initialisation, and the setter can only turn it on where the probe passes.
 */
#include "engine/VectorPath.h"

namespace kiro::engine
{
bool isWideVectorPathAvailable() noexcept
{
#if KIRO_WIDE_VECTOR_PATH
    __builtin_cpu_init(); // may run before the runtime's own initialisation
 #if defined(__clang__)
    // Clang checks the four features one by one, matching the target the wide form is built for.
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("bmi")
        && __builtin_cpu_supports ("bmi2");
 #else
    return __builtin_cpu_supports ("x86-64-v3");
 #endif
#else
    return false;
#endif
}

namespace detail
{
    std::atomic<bool> wideVectorPath { isWideVectorPathAvailable() };
} // namespace detail

bool isWideVectorPathEnabled() noexcept { return detail::wideVectorPath.load (std::memory_order_relaxed); }

void setWideVectorPathEnabled (bool enabled) noexcept
{
    detail::wideVectorPath.store (enabled && isWideVectorPathAvailable(), std::memory_order_relaxed);
}
} // namespace kiro::engine
