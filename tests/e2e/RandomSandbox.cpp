/*
 * Lays out a sandbox's folders under one root and decides which paths in it a session may change.
 * The constructor derives every path from the root, creates the folders, and places an xdg-open
 * script in the tools folder that appends its arguments to the links log. mayChange is a pure test
 * on root-relative paths, for use with file-tree snapshots. escapesFound walks from the user
 * presets up to the file system's root.
 */
#include "RandomSandbox.h"

namespace kiro::e2e
{
// Each member is built from one declared before it (root, then home, then config), so the header's
// field order must stay as it is.
RandomSandbox::RandomSandbox (const juce::File& rootFolder)
    : root (rootFolder),
      home (root.getChildFile ("home")),
      config (home.getChildFile (".config")),
      workingFolder (home.getChildFile ("work")),
      tempFolder (root.getChildFile ("tmp")),
      toolsFolder (root.getChildFile ("bin")),
      stepLog (root.getChildFile ("steps.log")),
      typedText (root.getChildFile ("typed.txt")),
      openedLinks (root.getChildFile ("links.log"))
{
    // Creating config also makes home and root, because createDirectory makes missing parents;
    // existing folders are left alone.
    for (const auto& folder : { config, workingFolder, tempFolder, toolsFolder })
        folder.createDirectory();

    // Found first on the session's PATH: the menu's links would start a web
    // browser, this stand-in only notes what it was asked to open.
    const auto opener = toolsFolder.getChildFile ("xdg-open");
    // The session process builds a second sandbox on the same root, and this check keeps the
    // script the test process wrote.
    if (! opener.existsAsFile())
    {
        opener.replaceWithText ("#!/bin/sh\necho \"$@\" >> '" + openedLinks.getFullPathName() + "'\n");
        opener.setExecutePermission (true);
    }
}

bool RandomSandbox::mayChange (const juce::String& relativePath)
{
    static const juce::StringArray exactly {
        "steps.log",
        "typed.txt",
        "links.log",
        "home/.config/Tovrin",
        "home/.config/Tovrin/KIRO",
        "home/.config/Tovrin/KIRO/Presets",
        "home/.config/Tovrin/KIRO/Presets/.Tovrin-shipped-presets-v1.txt",
        "home/.config/Tovrin/Rescale-KIRO.settings",
        "home/.config/Tovrin/Rescale-KIRO-Shortcuts.pref",
    };

    static const juce::StringArray below {
        "bin",
        "home/.config/Tovrin/KIRO/Presets/User",
        "home/.config/Tovrin/KIRO/Presets/Factory",
    };

    if (exactly.contains (relativePath))
        return true;

    // The prefix needs the trailing slash: "…/Presets/User/a.tov" passes, "…/Presets/Userx" does
    // not.
    for (const auto& folder : below)
        if (relativePath == folder || relativePath.startsWith (folder + "/"))
            return true;

    return false;
}

juce::StringArray RandomSandbox::escapesFound() const
{
    juce::StringArray found;
    // Starts at the user presets folder itself and checks each parent, deepest first, so two calls
    // on an unchanged tree give lists in the same order.
    for (auto folder = userPresets(); ; folder = folder.getParentDirectory())
    {
        if (folder.getChildFile (escapeName).exists())
            found.add (folder.getChildFile (escapeName).getFullPathName());

        if (folder.isRoot())
            break;
    }

    return found;
}
} // namespace kiro::e2e
