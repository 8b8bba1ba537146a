/*
 * Test helpers that build the real processor with its editor and reach into the editor by
 * component id and by parameter id. findChild walks the component tree and childAs casts what it
 * finds, throwing when the id is absent or the child has another type. EditorTest makes a fresh
 * editor for each test and drops it in TearDown, before the processor goes.
 */
#pragma once

#include "core/KIROAudioProcessor.h"
#include "editor/KIROAudioProcessorEditor.h"
#include "support/GestureCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace kiro::test
{
/** A child anywhere below root, by the layout name it carries as component id. */
inline juce::Component* findChild (juce::Component& root, const juce::String& id)
{
    // Depth-first: each child is checked, then searched below, before its next sibling, so the
    // first match in that order wins.
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findChild (*child, id))
            return found;
    }
    return nullptr;
}

template <typename ComponentType>
ComponentType& childAs (juce::Component& root, const juce::String& id)
{
    auto* child = dynamic_cast<ComponentType*> (findChild (root, id));
    if (child == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *child;
}

/** The real processor with its editor open, as a host shows it. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { editor = std::make_unique<KIROAudioProcessorEditor> (processor); }
    void TearDown() override { editor.reset(); }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.parameterState.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }

    // Reads the plain parameter value, not the 0 to 1 form, from the atomic the state keeps.
    float realValue (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    void setRealValue (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    template <typename ComponentType>
    ComponentType& child (const juce::String& id)
    {
        return childAs<ComponentType> (*editor, id);
    }

    KIROAudioProcessor processor;
    std::unique_ptr<KIROAudioProcessorEditor> editor;
};
} // namespace kiro::test
