/*
 * Checks the switch between the wide and narrow vector paths: the wide form is on by default
 * exactly when it is available, it can be turned off, and runVectorised runs its lambda once in
 * either form, with the writes to captured state kept.
 */
#include "engine/VectorPath.h"

#include <gtest/gtest.h>

using namespace kiro::engine;

TEST (VectorPath, TheWideFormIsTakenOnlyWhereTheProcessorHasIt)
{
    EXPECT_EQ (isWideVectorPathEnabled(), isWideVectorPathAvailable());

    setWideVectorPathEnabled (false);
    EXPECT_FALSE (isWideVectorPathEnabled());

    setWideVectorPathEnabled (true);
    EXPECT_EQ (isWideVectorPathEnabled(), isWideVectorPathAvailable());
}

TEST (VectorPath, EitherFormRunsTheLoopOnceWithItsCaptures)
{
    for (const auto wide : { false, true })
    {
        setWideVectorPathEnabled (wide);
        float values[4] { 1.0f, 2.0f, 3.0f, 4.0f };
        int runs = 0;

        runVectorised ([&]
                       {
                           ++runs;
                           for (auto& v : values)
                               v = v * 2.0f + 1.0f;
                       });

        EXPECT_EQ (runs, 1);
        EXPECT_EQ (values[3], 9.0f);
    }

    // Leaves the switch on, so later tests in this executable start from the same state.
    setWideVectorPathEnabled (true);
}
