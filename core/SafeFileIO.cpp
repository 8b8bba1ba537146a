/*
 * Provides bounded file reads and writes that replace their target through a temporary file.
 * writeThroughTemporaryFile streams content into a TemporaryFile beside the target, then flushes
 * it and checks its status in an inner scope. That scope closes the stream before the temporary
 * replaces the target. writeFileAtomically builds on it and checks the result's size, and
 * fileContentEquals compares bytes after a bounded re-read through readFileWithLimit.
 */
#include "core/SafeFileIO.h"

namespace kiro
{
namespace
{
    constexpr size_t streamBufferBytes = 32768;
}

TemporaryWriteOutcome writeThroughTemporaryFile (const juce::File& target,
                                                 const std::function<void (juce::OutputStream&)>& writeContent)
{
    const juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream stream (temporary.getFile(), streamBufferBytes);
        if (! stream.openedOk())
            return TemporaryWriteOutcome::notOpened;

        writeContent (stream);
        stream.flush();

        if (stream.getStatus().failed())
            return TemporaryWriteOutcome::writeFailed;
    }

    return temporary.overwriteTargetFileWithTemporary() ? TemporaryWriteOutcome::written
                                                        : TemporaryWriteOutcome::notReplaced;
}

bool ensureWritableFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return false;

    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    return folder.isDirectory() && folder.hasWriteAccess();
}

bool writeFileAtomically (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || ! ensureWritableFolder (file.getParentDirectory()))
        return false;

    const auto outcome = writeThroughTemporaryFile (file, [data, size] (juce::OutputStream& out) { out.write (data, size); });

    // The size check confirms that the replaced file holds the whole write.
    return outcome == TemporaryWriteOutcome::written && file.existsAsFile()
           && file.getSize() == (juce::int64) size;
}

bool fileContentEquals (const juce::File& file, const void* data, size_t size)
{
    // A size mismatch fails before any read, and size then serves as the read limit.
    if (data == nullptr || size == 0 || ! file.existsAsFile() || file.getSize() != (juce::int64) size)
        return false;

    juce::MemoryBlock content;
    return readFileWithLimit (file, size, content) && content.getSize() == size
           && std::memcmp (content.getData(), data, size) == 0;
}

bool readFileWithLimit (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();

    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxBytes)
        return false;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    // One byte beyond the limit tells a file that grew since getSize apart.
    const auto read = stream.readIntoMemoryBlock (out, (juce::int64) maxBytes + 1);
    // On refusal out is emptied, so a false result never leaves partial bytes behind.
    if (read > maxBytes || stream.getStatus().failed())
    {
        out.reset();
        return false;
    }

    return true;
}
} // namespace kiro
