#pragma once
// The airline, class and global-routing rows: filters, the advance to the next column
// when a box is full, hints, and the values passed on.
#include "form/FormLayout.h"

namespace kvx {

class FormSurface;
struct GridBoxes;

class SegmentCodeRows {
public:
    SegmentCodeRows(GridBoxes& grid, FormSurface& form);
    void attachColumn(int i);     // the boxes of column i, once it is built

    void change(layout::Row row, int i);

    static constexpr layout::Row CodeRows[] = {layout::Row::Air, layout::Row::Class, layout::Row::GlobalRouting};

private:
    GridBoxes& g;
    FormSurface& f;
};

} // namespace kvx
