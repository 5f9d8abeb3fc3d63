#include "grid/SegmentCodeRows.h"

#include "form/CharacterFilter.h"
#include "form/FormSurface.h"
#include "form/GridBoxes.h"

namespace kvx {

using layout::Row;

SegmentCodeRows::SegmentCodeRows(GridBoxes& grid, FormSurface& form) : g(grid), f(form) {}

void SegmentCodeRows::attachColumn(int i)
{
    for (Row row : CodeRows) {
        const layout::RowSpec& spec = layout::spec(row);
        TextBox* box = g.box(row, i);
        box->setCharacterHook(filteringHook(box, spec.filter));
        box->setChangeReaction([this, row, i] { change(row, i); });
        box->setFocusReactions([this, &spec] { f.setHint(QString::fromLatin1(spec.hint)); }, [this] { f.setHint({}); });
    }
}

void SegmentCodeRows::change(Row row, int i)
{
    // A full box moves on to the same row's next box when that one is open; the
    // global-routing row advances like the other two.
    TextBox* box = g.box(row, i);
    if (i < layout::LastColumn && box->isFull() && g.box(row, i + 1)->isEnabled())
        g.box(row, i + 1)->focusWithSelection();
    box->setBold();
    (f.pricingInput().*layout::spec(row).pass)(static_cast<qint16>(i), box->text());
}

} // namespace kvx
