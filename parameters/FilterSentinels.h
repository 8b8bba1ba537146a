#pragma once

namespace juce
{
class ValueTree;
}

/** Off sentinels of the filter parameters. The engine calls these on the audio
    thread: they are pure and never allocate. */
namespace kiro
{
inline constexpr float outputHpfOffValue = 0.0f;
inline constexpr float outputLpfOffValue = 20001.0f;

float snapOutputHpf (float value) noexcept;
float snapOutputLpf (float value) noexcept;
bool isOutputHpfEnabled (float value) noexcept;
bool isOutputLpfEnabled (float value) noexcept;
float outputHpfCutoffHz (float value) noexcept;
float outputLpfCutoffHz (float value, double sampleRate) noexcept;

/** Side-chain high-pass: step 0 is Off, step n stands for n + 9 Hz. */
bool isSidechainHpfEnabled (float step) noexcept;
float sidechainHpfCutoffHz (float step) noexcept;

/** Trees written before the filters had Off sentinels stored 10 Hz and 20 kHz
    for "off". A tree without the sentinel-version property has those values
    read as Off (at any depth), and then gets the property. */
void upgradeLegacyFilterValues (juce::ValueTree& tree);
} // namespace kiro
