#pragma once
// The text box behind each entry of layout::SingleBoxes, so the store, the accessible
// names and the re-transfer walk the table instead of listing the boxes again.
#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"

namespace kvx {

// The origin, the point of sale, the point of ticketing, and the discount's edit area.
[[nodiscard]] inline TextBox* singleBox(const GridBoxes& grid, const OptionBoxes& options, layout::Single box)
{
    switch (box) {
    case layout::Single::Origin:
        return grid.txtOrigin;
    case layout::Single::Sales:
        return options.txtSales;
    case layout::Single::Ticket:
        return options.txtTicket;
    case layout::Single::Discount:
        break;
    }
    return options.cboDiscEdit;
}

// Every single box with its facts, in the table's order.
template <typename Visit> void forEachSingleBox(const GridBoxes& grid, const OptionBoxes& options, Visit&& visit)
{
    for (std::size_t i = 0; i < layout::SingleBoxes.size(); ++i) {
        const auto box = static_cast<layout::Single>(i);
        visit(box, layout::SingleBoxes[i], singleBox(grid, options, box));
    }
}

} // namespace kvx
