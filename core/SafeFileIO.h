#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** File helpers for everything the preset library writes or reads: every
    write goes through a temporary file beside the target that then replaces
    it, and every read is bounded. */
namespace kiro
{
enum class TemporaryWriteOutcome
{
    written,
    notOpened,
    writeFailed,
    notReplaced
};

/** Writes through a temporary file beside the target (not hidden) with a
    32 KiB stream buffer, then lets it replace the target. The temporary file
    is gone afterwards in every case. The caller checks the target's folder. */
TemporaryWriteOutcome writeThroughTemporaryFile (const juce::File& target,
                                                 const std::function<void (juce::OutputStream&)>& writeContent);

/** The folder exists (it is created when missing) and is writable. */
bool ensureWritableFolder (const juce::File& folder);

/** True when the target then holds exactly the data. False at once for null
    data or size 0. */
bool writeFileAtomically (const juce::File& file, const void* data, size_t size);

/** True only when the file exists and holds exactly these bytes. */
bool fileContentEquals (const juce::File& file, const void* data, size_t size);

/** Reads a whole file of at most maxBytes into out; false for a missing,
    unreadable or larger file. */
bool readFileWithLimit (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);
} // namespace kiro
