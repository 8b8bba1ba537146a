#pragma once

#include "support/TemporaryFolder.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace kiro::test
{
/** Puts LC_NUMERIC into a locale whose decimal separator is a comma for its
    lifetime. Uses an installed one when there is one; otherwise compiles
    de_DE.UTF-8 with localedef into a temporary folder (no root needed) and
    points LOCPATH at it. isActive() is false when neither works. */
class ScopedCommaDecimalLocale
{
public:
    ScopedCommaDecimalLocale()
    {
        if (const auto* current = std::setlocale (LC_NUMERIC, nullptr))
            previousLocale = current;

        if (const auto* path = std::getenv ("LOCPATH"))
            previousLocPath = std::make_unique<std::string> (path);

        for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR" })
            if (trySet (name))
                return;

        if (compileGermanLocale())
            trySet ("de_DE.UTF-8");
    }

    ~ScopedCommaDecimalLocale()
    {
        std::setlocale (LC_NUMERIC, previousLocale.c_str());

        if (previousLocPath != nullptr)
            setenv ("LOCPATH", previousLocPath->c_str(), 1);
        else
            unsetenv ("LOCPATH");
    }

    bool isActive() const noexcept { return active; }

private:
    bool trySet (const char* name)
    {
        active = std::setlocale (LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',';
        return active;
    }

    bool compileGermanLocale()
    {
        folder = std::make_unique<TemporaryFolder>();
        juce::ChildProcess localedef;
        const auto target = (*folder / "de_DE.UTF-8").getFullPathName();

        if (! localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8", target }, 0))
            return false;

        localedef.waitForProcessToFinish (60000);

        if (! (*folder / "de_DE.UTF-8").isDirectory())
            return false;

        setenv ("LOCPATH", folder->get().getFullPathName().toRawUTF8(), 1);
        return true;
    }

    std::string previousLocale { "C" };
    std::unique_ptr<std::string> previousLocPath;
    std::unique_ptr<TemporaryFolder> folder;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedCommaDecimalLocale)
};
} // namespace kiro::test
