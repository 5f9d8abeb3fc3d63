#include "grid/SegmentCodeRows.h"

#include "grid/CharacterFilter.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

namespace kvx {

using layout::Row;

namespace {
struct CodeRow {
    Row row;
    const char* hint;
    void (PricingInput::*pass)(qint16, const QString&);
};
constexpr CodeRow CodeRows[] = {
    {Row::Air, "Enter airline code. Ex LH. (Empty airline box means same airline as in preceding box!) ",
     &PricingInput::SetAirline},
    {Row::Class, "Enter class. Ex C. (Empty class box means same class as in preceding box!)",
     &PricingInput::SetClass},
    {Row::GlobalRouting, "Enter Global Routing code. Ex PO .", &PricingInput::SetGlobalRouting},
};
const CodeRow& codeRow(Row row)
{
    for (const CodeRow& r : CodeRows)
        if (r.row == row)
            return r;
    return CodeRows[0];
}
} // namespace

SegmentCodeRows::SegmentCodeRows(frmKVX& form) : f(form) {}

const char* SegmentCodeRows::hint(Row row) { return codeRow(row).hint; }

void SegmentCodeRows::attach()
{
    for (const CodeRow& r : CodeRows) {
        for (int i = 0; i < ColumnCount; ++i) {
            TextBox* box = f.box(r.row, i);
            const Row row = r.row;
            box->setCharacterHook(filteringHook(box, layout::spec(row).filter));
            box->setChangeReaction([this, row, i] { change(row, i); });
            box->setFocusReactions([this, row] { f.setHint(QString::fromLatin1(hint(row))); },
                                   [this] { f.setHint({}); });
        }
    }
}

void SegmentCodeRows::change(Row row, int i)
{
    // A full box moves on to the same row's next box when that one is open; the
    // global-routing row advances like the other two.
    TextBox* box = f.box(row, i);
    if (i < 10 && box->text().size() == layout::spec(row).limit && f.box(row, i + 1)->isEnabled())
        f.box(row, i + 1)->focusWithSelection();
    box->setBold();
    (VestrelInput::Input().*codeRow(row).pass)(static_cast<qint16>(i), box->text());
}

} // namespace kvx
