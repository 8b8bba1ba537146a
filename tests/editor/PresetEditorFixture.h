#pragma once

#include "core/KIROAudioProcessor.h"
#include "editor/EditorTestSupport.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "support/MessageLoop.h"
#include "support/StateTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kiro::test
{
/** Points XDG_CONFIG_HOME at a fresh folder for as long as it lives, so that
    a processor made meanwhile keeps its presets there: the tests of one
    executable run in parallel processes that would share one folder. */
class ScopedConfigHome
{
public:
    ScopedConfigHome()
    {
        if (const auto* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        hadPrevious = std::getenv ("XDG_CONFIG_HOME") != nullptr;
        ::setenv ("XDG_CONFIG_HOME", folder.get().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (hadPrevious)
            ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
    }

private:
    TemporaryFolder folder;
    juce::String previous;
    bool hadPrevious = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedConfigHome)
};

/** The first component of a type below root, root included. */
template <typename ComponentType>
ComponentType* findComponent (juce::Component* root)
{
    if (root == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<ComponentType*> (root))
        return found;
    for (auto* child : root->getChildren())
        if (auto* found = findComponent<ComponentType> (child))
            return found;
    return nullptr;
}

/** The real processor and its editor, with the preset folders of their own. */
class PresetEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { editor = std::make_unique<KIROAudioProcessorEditor> (processor); }
    void TearDown() override
    {
        editor.reset();
        pumpMessages (20);
    }

    juce::File userFolder() const { return processor.presetLibrary->userFolder; }
    juce::File factoryFolder() const { return processor.presetLibrary->factoryFolder; }
    int activeSlot() const { return processor.isStateA.load() ? 0 : 1; }
    juce::String barText() const { return childAs<BarButton> (*editor, "presetBar").getButtonText(); }

    /** The content of the dialog on top, when it is of that type. */
    template <typename Content>
    Content* topDialog() const
    {
        return findComponent<Content> (editor->getTopDialogHost());
    }

    ScopedConfigHome configHome;
    KIROAudioProcessor processor;
    std::unique_ptr<KIROAudioProcessorEditor> editor;
};
} // namespace kiro::test
