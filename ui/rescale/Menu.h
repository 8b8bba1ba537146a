#pragma once

#include "ui/rescale/Row.h"

#include <memory>
#include <vector>

namespace tovRescale
{
/** The scale menu: a rounded dark plate holding one row per step. */
class Menu final : public juce::Component
{
public:
    Menu() = default;

    void addRow (std::unique_ptr<Row> row);
    const std::vector<std::unique_ptr<Row>>& getRows() const noexcept { return rows; }

    /** Same count and same texts as rows for these steps. */
    bool hasRowsFor (const std::vector<int>& steps) const;

    void paint (juce::Graphics&) override;

private:
    std::vector<std::unique_ptr<Row>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Menu)
};
} // namespace tovRescale
