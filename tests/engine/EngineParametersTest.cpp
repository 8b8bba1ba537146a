/*
 * Tests that EngineParameters, built from the engine's intake table, copies each parameter of a
 * tree into its own field and reports which rows changed since the previous take. A second host
 * with an empty layout shows that a parameter missing from the tree reads as the default from
 * defaultValueOf.
 */
#include "engine/CompressorEngine.h"
#include "engine/EngineParameters.h"
#include "support/ParameterHost.h"

#include <gtest/gtest.h>

using kiro::engine::EngineParameters;

namespace
{
// Each row pairs a parameter id with a pointer to a member of the values struct.
const auto& table = CompressorEngine::intakeTable;

// Finds the table row for an id; an unknown id records a test failure and returns row 0 so the
// test can carry on.
std::size_t rowOf (const char* id)
{
    for (std::size_t row = 0; row < table.size(); ++row)
        if (juce::String (table[row].id) == id)
            return row;

    ADD_FAILURE() << id << " has no row";
    return 0;
}
} // namespace

TEST (EngineParameters, EachRowReadsItsOwnParameterAndStandsInWithTheLayoutsDefault)
{
    kiro::test::ParameterHost host;
    kiro::test::ParameterHost empty { juce::AudioProcessorValueTreeState::ParameterLayout {} };
    EngineParameters parameters (host.parameters, table);
    EngineParameters standIns (empty.parameters, table);

    // A legal value of its own for each parameter, away from its default.
    for (const auto& row : table)
    {
        auto& p = host.parameter (row.id);
        EXPECT_EQ (kiro::defaultValueOf (row.id), p.convertFrom0to1 (p.getDefaultValue())) << row.id;
        // Moves each parameter to 0.1 or 0.9 normalised, whichever lies on the far side of its
        // default, so every read value differs from the default.
        p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 0.9f : 0.1f);
    }

    // The empty tree has no parameters, so every field of standIns comes out as the layout
    // default.
    parameters.take();
    standIns.take();
    const auto& read = parameters.values();
    const auto& defaults = standIns.values();

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (read.*row.field, host.realValue (row.id));
        EXPECT_NE (read.*row.field, kiro::defaultValueOf (row.id));
        EXPECT_EQ (defaults.*row.field, kiro::defaultValueOf (row.id));
    }
}

TEST (EngineParameters, TakeTellsWhichRowsMovedSinceTheLastTake)
{
    kiro::test::ParameterHost host;
    EngineParameters parameters (host.parameters, table);

    const auto movedRows = [&parameters]
    {
        std::vector<std::size_t> rows;
        parameters.take().forEachRow ([&rows] (std::size_t row) { rows.push_back (row); });
        return rows;
    };

    // The first take reports every row and the second reports none.
    EXPECT_EQ (movedRows().size(), table.size()) << "the first take";
    EXPECT_TRUE (movedRows().empty());

    host.setRealValue (kiro::ids::tilt, 3.0f);
    host.setRealValue (kiro::ids::bypassOn, 1.0f);
    // The expected order puts bypassOn before tilt, the reverse of the order in which they were
    // set.
    EXPECT_EQ (movedRows(), (std::vector<std::size_t> { rowOf (kiro::ids::bypassOn), rowOf (kiro::ids::tilt) }));
    EXPECT_TRUE (movedRows().empty());

    // A value moved away and back between two takes has not moved.
    host.setRealValue (kiro::ids::mix, 0.5f);
    host.setRealValue (kiro::ids::mix, 1.0f);
    EXPECT_TRUE (movedRows().empty());

    // forget drops the remembered values, so the next take reports every row again.
    parameters.forget();
    EXPECT_EQ (movedRows().size(), table.size()) << "after forget";
}
