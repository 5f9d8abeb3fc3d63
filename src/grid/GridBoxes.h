#pragma once
// The boxes of the itinerary grid, named as the agent's tools and tests know them: the
// origin and six rows of eleven columns, with the check box that shows the last row.
#include "grid/GridLayout.h"
#include "toolkit/ui/TextBox.h"

#include <array>

class QCheckBox;

namespace kvx {

using Column = std::array<TextBox*, ColumnCount>;

struct GridBoxes {
    TextBox* txtOrigin = nullptr;
    Column txtDest{}, txtInd{}, txtDate{}, txtAir{}, txtClass{}, txtGlobalRouting{};
    QCheckBox* chkGlobalRouting = nullptr;

    [[nodiscard]] Column& row(layout::Row row) { return this->*RowMembers[static_cast<std::size_t>(row)]; }
    [[nodiscard]] const Column& row(layout::Row row) const
    {
        return this->*RowMembers[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] TextBox* box(layout::Row row, int k) const { return this->row(row)[static_cast<std::size_t>(k)]; }

    // Whether a code or date box holds exactly the characters that make it complete.
    [[nodiscard]] static bool complete(const TextBox* code) { return code->text().size() == layout::CodeLength; }
    [[nodiscard]] bool destComplete(int k) const { return complete(txtDest[static_cast<std::size_t>(k)]); }
    [[nodiscard]] bool dateComplete(int k) const
    {
        return txtDate[static_cast<std::size_t>(k)]->text().size() == layout::DateLength;
    }
    // Origin and first destination complete: the least a request needs.
    [[nodiscard]] bool firstLegComplete() const { return complete(txtOrigin) && destComplete(0); }

private:
    static constexpr std::array<Column GridBoxes::*, 6> RowMembers{
        &GridBoxes::txtDest, &GridBoxes::txtInd,   &GridBoxes::txtDate,
        &GridBoxes::txtAir,  &GridBoxes::txtClass, &GridBoxes::txtGlobalRouting};
};

} // namespace kvx
