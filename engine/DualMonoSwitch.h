#pragma once

#include "engine/EngineSmoother.h"

namespace kiro::engine
{
/** Times the change between linked stereo and dual mono: the switch happens
    10 ms after the parameter moved, at a sample boundary, and toggling back
    within those 10 ms changes nothing. */
class DualMonoSwitch
{
public:
    void prepare (double sampleRate, bool dualMono) noexcept;

    /** Snaps to the parameter with nothing pending. */
    void snapTo (bool dualMono) noexcept;

    /** Once per block with the parameter. */
    void setParameter (bool dualMono) noexcept
    {
        ramp.setTarget (dualMono ? 1.0f : 0.0f);
        pending = dualMono != activeDualMono;
        pendingDualMono = dualMono;
    }

    /** Once per sample; true when the pending switch is due now. The caller
        then carries the state over and calls commit(). */
    bool step() noexcept
    {
        const auto value = ramp.next();
        return pending && (pendingDualMono ? value >= 0.999f : value <= 0.001f);
    }

    /** A block's steps at once; returns the sample at which the pending
        switch is due, or -1. A ramp at rest gives the same answer for every
        sample, so it is asked once. */
    int advance (int numSamples) noexcept
    {
        if (! ramp.isRamping())
            return numSamples > 0 && step() ? 0 : -1;

        auto due = -1;

        for (int n = 0; n < numSamples; ++n)
            if (step() && due < 0)
                due = n;

        return due;
    }

    void commit() noexcept
    {
        activeDualMono = pendingDualMono;
        pending = false;
    }

    bool isDualMono() const noexcept { return activeDualMono; }
    bool getPendingTarget() const noexcept { return pendingDualMono; }

private:
    LinearSmoother ramp;
    bool activeDualMono = false;
    bool pending = false;
    bool pendingDualMono = false;
};
} // namespace kiro::engine
