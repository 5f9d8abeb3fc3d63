#pragma once
// The airline, class and global-routing rows: filters, the advance to the next column
// when a box is full, hints, and the values passed on.
#include "grid/GridLayout.h"

namespace kvx {

class frmKVX;

class SegmentCodeRows {
public:
    explicit SegmentCodeRows(frmKVX& form);
    void attach();

    void change(layout::Row row, int i);

    static const char* hint(layout::Row row);

private:
    frmKVX& f;
};

} // namespace kvx
