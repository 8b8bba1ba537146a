#pragma once

namespace kiro::engine
{
/** How the two channels of a stage relate. */
enum class ChannelLinking
{
    mono,     // one channel; R takes L's state
    dualMono, // stereo, each channel on its own
    linked    // stereo, one curve from the louder channel, shared by both
};

inline ChannelLinking channelLinking (bool stereo, bool linked) noexcept
{
    if (! stereo)
        return ChannelLinking::mono;

    return linked ? ChannelLinking::linked : ChannelLinking::dualMono;
}
} // namespace kiro::engine
