#include "engine/EngineParameters.h"
#include "support/ParameterHost.h"

#include <gtest/gtest.h>

using kiro::engine::EngineParameters;
using kiro::engine::intakeTable;

TEST (EngineParameters, EachRowReadsItsOwnParameterAndStandsInWithTheLayoutsDefault)
{
    kiro::test::ParameterHost host;
    kiro::test::ParameterHost empty { juce::AudioProcessorValueTreeState::ParameterLayout {} };
    const EngineParameters parameters (host.parameters);
    const EngineParameters standIns (empty.parameters);

    // A legal value of its own for each parameter, away from its default.
    for (const auto& row : intakeTable)
    {
        auto& p = host.parameter (row.id);
        EXPECT_EQ (row.defaultValue(), p.convertFrom0to1 (p.getDefaultValue())) << row.id;
        p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 0.9f : 0.1f);
    }

    const auto read = parameters.read();
    const auto defaults = standIns.read();

    for (const auto& row : intakeTable)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (read.*row.field, host.realValue (row.id));
        EXPECT_NE (read.*row.field, row.defaultValue());
        EXPECT_EQ (defaults.*row.field, row.defaultValue());
    }
}
