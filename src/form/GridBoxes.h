#pragma once
// The boxes of the itinerary grid, named as the agent's tools and tests know them: the
// origin and six rows of eleven columns, with the check box that shows the last row. The
// boxes show the request; what it is and what it sends is the pricing input's to say.
#include "form/FormLayout.h"
#include "toolkit/ui/TextBox.h"

#include <array>
#include <cstddef>

class QCheckBox;

namespace kvx {

// One row of the grid's eleven boxes, every one built with the window.
class Column {
public:
    [[nodiscard]] TextBox* operator[](std::size_t k) const { return m_boxes[k]; }
    void place(std::size_t k, TextBox* box) { m_boxes[k] = box; }

private:
    std::array<TextBox*, ColumnCount> m_boxes{};
};

struct GridBoxes {
    GridBoxes() = default;
    GridBoxes(const GridBoxes&) = delete;
    GridBoxes& operator=(const GridBoxes&) = delete;
    virtual ~GridBoxes() = default;

    TextBox* txtOrigin = nullptr;
    Column txtDest, txtInd, txtDate, txtAir, txtClass, txtGlobalRouting;
    QCheckBox* chkGlobalRouting = nullptr;

    [[nodiscard]] Column& row(layout::Row row) { return this->*RowMembers[static_cast<std::size_t>(row)]; }
    [[nodiscard]] const Column& row(layout::Row row) const
    {
        return this->*RowMembers[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] TextBox* box(layout::Row row, int k) const { return this->row(row)[static_cast<std::size_t>(k)]; }
    // Segment k goes on the ground: its boxes close, grey, whatever they hold.
    void closeAsSurfaceLeg(int k) const
    {
        for (layout::Row r : layout::SegmentRows) {
            box(r, k)->setEnabled(false);
            box(r, k)->setState(BoxState::NotApplicable);
        }
    }

private:
    static constexpr std::array<Column GridBoxes::*, 6> RowMembers{
        &GridBoxes::txtDest, &GridBoxes::txtInd,   &GridBoxes::txtDate,
        &GridBoxes::txtAir,  &GridBoxes::txtClass, &GridBoxes::txtGlobalRouting};
};

} // namespace kvx
