#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace TovUI
{
/** Opens a web address in the user's default browser; the result is ignored.
    Every link of the toolkit and the editor goes through here, so that tests
    can see the address without a browser starting. Message thread only. */
void openUrl (const juce::URL& url);

/** Sends openUrl's addresses to another function for its lifetime (tests). */
class ScopedUrlOpener final
{
public:
    explicit ScopedUrlOpener (std::function<void (const juce::URL&)> opener);
    ~ScopedUrlOpener();

private:
    std::function<void (const juce::URL&)> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedUrlOpener)
};
} // namespace TovUI
