/*
 * Checks that DualMonoSwitch::advance, given a whole block, reports the same due sample as
 * stepping through the block one sample at a time. Both helpers take one parameter value per block
 * and call commit as soon as a switch is due, so the state carried into the next block matches.
 * The cases cover no change, a switch due inside a later block, a change undone before the ramp
 * ends, two switches in a row, blocks as long as the ramp and one-sample blocks.
 */
#include "engine/DualMonoSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kiro::engine;

namespace
{
constexpr double fs = 48000.0; // the switch takes 480 samples

/** The sample of each block at which a switch was due (or -1), stepping one
    sample at a time and committing as the engine does. */
std::vector<int> dueSamplesByStep (DualMonoSwitch& s, const std::vector<bool>& parameterPerBlock, int blockSize)
{
    std::vector<int> due;

    for (const auto dualMono : parameterPerBlock)
    {
        s.setParameter (dualMono);
        auto found = -1;

        for (int n = 0; n < blockSize; ++n)
        {
            // Committing at once lets the following samples of the same block step from the
            // switched state. If a block holds more than one due sample, only the last one is
            // recorded.
            if (s.step())
            {
                found = n;
                s.commit();
            }
        }

        // -1 stands for a block with no switch due.
        due.push_back (found);
    }

    return due;
}

std::vector<int> dueSamplesByBlock (DualMonoSwitch& s, const std::vector<bool>& parameterPerBlock, int blockSize)
{
    std::vector<int> due;

    for (const auto dualMono : parameterPerBlock)
    {
        s.setParameter (dualMono);
        const auto found = s.advance (blockSize);
        // Commit only on a hit, as the stepping helper does, so both switches keep the same state.
        if (found >= 0)
            s.commit();
        due.push_back (found);
    }

    return due;
}
} // namespace

TEST (DualMonoSwitch, AdvanceFindsTheSampleThatSteppingFinds)
{
    struct Case
    {
        const char* name;
        int blockSize;
        std::vector<bool> parameterPerBlock;
        int switches;
    };

    const Case cases[] {
        { "nothing moves", 64, { false, false, false }, 0 },
        { "on, due inside a later block", 64, { true, true, true, true, true, true, true, true, true }, 1 },
        { "on and back within the ramp: no switch", 128, { true, true, false, false, false, false, false }, 0 },
        { "on, then off once it switched", 512, { true, true, false, false }, 2 },
        { "a block as long as the ramp", 480, { true, true }, 1 },
        { "one-sample blocks", 1, std::vector<bool> (600, true), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DualMonoSwitch stepped, advanced;
        stepped.prepare (fs, false);
        advanced.prepare (fs, false);

        const auto expected = dueSamplesByStep (stepped, c.parameterPerBlock, c.blockSize);
        // Counts the blocks with a due sample, first confirming that the stepping reference itself
        // finds the expected number of switches.
        EXPECT_EQ (c.switches, (int) std::count_if (expected.begin(), expected.end(), [] (int n) { return n >= 0; }));
        EXPECT_EQ (dueSamplesByBlock (advanced, c.parameterPerBlock, c.blockSize), expected);
        // The final state must also agree, not just the sample indices.
        EXPECT_EQ (advanced.isDualMono(), stepped.isDualMono());
    }
}
