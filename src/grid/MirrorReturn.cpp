#include "grid/MirrorReturn.h"

#include "grid/SingleBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"

#include <QCheckBox>
#include <QComboBox>

namespace kvx {

using layout::LastColumn;

MirrorReturn::MirrorReturn(GridBoxes& grid, OptionBoxes& options) : g(grid), o(options) {}

int MirrorReturn::lastDestination() const
{
    if (!g.txtDest.textOf(LastColumn).isEmpty())
        return LastColumn;
    for (int i = 0; i < LastColumn; ++i) {
        if (!g.txtDest.textOf(i).isEmpty() && g.txtDest.textOf(i + 1).isEmpty())
            return i;
    }
    return 0;
}

bool MirrorReturn::CheckMirrorLimit()
{
    if (!o.chkMirrrorImage->isChecked())
        return true;
    const int n = lastDestination();
    if (n <= MaxLastDestination)
        return true;
    Desktop::current().messageBox(Desktop::Icon::Exclamation, err::MirrorLimitTitle, err::MirrorLimitText);
    if (n < LastColumn)
        g.txtDest[n + 1]->setFocus();
    return false;
}

void MirrorReturn::ReassignValues(PricingInput& input)
{
    try {
        forEachSingleBox(g, o, [&input](layout::Single, const layout::SingleBoxSpec& spec, const TextBox* box) {
            if (spec.passedWhenEmpty || !box->text().isEmpty())
                (input.*spec.pass)(box->text());
        });
        for (qint16 k = 0; k < ColumnCount; ++k) {
            for (layout::Row row : layout::AllRows) {
                const Column& boxes = g.row(row);
                const auto at = static_cast<std::size_t>(k);
                // A closed indicator stays out of the request, as it did while typing.
                if (row == layout::Row::Ind && !boxes.isEnabled(at))
                    continue;
                (input.*layout::spec(row).pass)(k, boxes.textOf(at).left(row == layout::Row::Ind ? layout::IndicatorLength : -1));
            }
        }
    } catch (...) {
        ErrorDefinitions::Reporter().RaiseError(err::Reassign, AppInfo::exeName(), err::ReassignText,
                                                describeCurrentException());
    }
}

} // namespace kvx
