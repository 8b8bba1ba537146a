#pragma once

#include <atomic>

// The hot loops are compiled twice: for the baseline processor (SSE2) and for
// processors with AVX2 and FMA (x86-64-v3), chosen at run time. The wide form
// keeps the same four-lane arithmetic; it gains three-operand instructions,
// fused multiply-adds and broadcasts from memory. GCC and clang build it;
// KIRO_NO_WIDE_VECTOR_PATH leaves it out.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(KIRO_NO_WIDE_VECTOR_PATH)
 #define KIRO_WIDE_VECTOR_PATH 1
 // clang 14 can test neither the level by name nor all of its features at run
 // time, so there the wide form is built for the ones it can test.
 #if defined(__clang__)
  #define KIRO_WIDE_VECTOR_TARGET "avx2,fma,bmi,bmi2"
 #else
  #define KIRO_WIDE_VECTOR_TARGET "arch=x86-64-v3"
 #endif
#else
 #define KIRO_WIDE_VECTOR_PATH 0
#endif

namespace kiro::engine
{
/** Whether the processor can run the wide form (and this build has one). */
bool isWideVectorPathAvailable() noexcept;

/** Whether the hot loops take the wide form: on where available. Tests and
    measurements switch it to compare both forms; not while audio runs. */
bool isWideVectorPathEnabled() noexcept;
void setWideVectorPathEnabled (bool enabled) noexcept;

namespace detail
{
    extern std::atomic<bool> wideVectorPath;

#if KIRO_WIDE_VECTOR_PATH
    // flatten inlines the loop body and everything it calls into this one
    // function, so all of it is compiled for the wider target.
    template <typename Body>
    __attribute__ ((target (KIRO_WIDE_VECTOR_TARGET), flatten)) auto runWide (const Body& body) noexcept
    {
        return body();
    }

    template <typename Body>
    __attribute__ ((target ("avx2"), flatten)) auto runWideUnfused (const Body& body) noexcept
    {
        return body();
    }
#endif

    template <typename Body>
#if defined(__GNUC__)
    __attribute__ ((flatten))
#endif
    auto runBaseline (const Body& body) noexcept
    {
        return body();
    }
} // namespace detail

/** How the wide form may round: `fused` lets it fuse multiplies and adds;
    `asBaseline` keeps every result rounding exactly as in the baseline form,
    for the recursive filters of the audio path, the side-chain and the tone,
    whose quiet tails would otherwise carry a different rounding on into the
    detectors' decisions. */
enum class WideRounding
{
    fused,
    asBaseline
};

/** Runs a hot loop in the form the processor takes; returns what the loop returns. */
template <WideRounding rounding = WideRounding::fused, typename Body>
inline auto runVectorised (const Body& body) noexcept
{
#if KIRO_WIDE_VECTOR_PATH
    if (detail::wideVectorPath.load (std::memory_order_relaxed))
    {
        if constexpr (rounding == WideRounding::fused)
            return detail::runWide (body);
        else
            return detail::runWideUnfused (body);
    }
#endif
    return detail::runBaseline (body);
}
} // namespace kiro::engine
