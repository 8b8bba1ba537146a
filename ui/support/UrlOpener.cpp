/*
 * Sends each openUrl either to a function a test installed or to the default browser.
 * ScopedUrlOpener swaps its function into a function-local static and puts the previous one back,
 * so nested scopes unwind in reverse order.
 */
#include "ui/support/UrlOpener.h"

#include <utility>

namespace TovUI
{
namespace
{
std::function<void (const juce::URL&)>& replacement()
{
    static std::function<void (const juce::URL&)> opener;
    return opener;
}
} // namespace

void openUrl (const juce::URL& url)
{
    if (const auto& opener = replacement())
        opener (url);
    else
        url.launchInDefaultBrowser();
}

ScopedUrlOpener::ScopedUrlOpener (std::function<void (const juce::URL&)> opener)
    : previous (std::exchange (replacement(), std::move (opener)))
{
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    replacement() = std::move (previous);
}
} // namespace TovUI
