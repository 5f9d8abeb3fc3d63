/*
 * Carries out two steps of OK: it refuses a mirrored return with too many destinations, and it
 * copies the window's boxes into a pricing input. The limit is read from the request held since
 * construction, while the copy takes its texts from the boxes and writes to the object the caller
 * passes.
 */
#include "grid/MirrorReturn.h"

#include "form/SingleBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/PricingInput.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"

#include <QCheckBox>
#include <QComboBox>

namespace kvx {

using layout::LastColumn;

MirrorReturn::MirrorReturn(GridBoxes& grid, OptionBoxes& options, const PricingInput& request)
    : g(grid), o(options), r(request)
{
}

bool MirrorReturn::CheckMirrorLimit()
{
    if (!o.chkMirrrorImage->isChecked())
        return true;
    const int n = r.lastDestination();
    // The limit is a column index counted from 0: 4 lets five destinations through, while 5 brings
    // the message and puts the focus in box 6.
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
        // An empty single box is skipped unless its spec has it passed when empty; the grid rows
        // below are passed even when empty.
        forEachSingleBox(g, o, [&input](layout::Single, const layout::SingleBoxSpec& spec, const TextBox* box) {
            if (spec.passedWhenEmpty || !box->text().isEmpty())
                (input.*spec.pass)(box->text());
        });
        for (qint16 k = 0; k < ColumnCount; ++k)
            for (layout::Row row : layout::AllRows)
                (input.*layout::spec(row).pass)(k, g.box(row, k)->text());
    } catch (...) {
        ErrorDefinitions::Reporter().RaiseError(err::Reassign, AppInfo::exeName(), err::ReassignText,
                                                describeCurrentException());
    }
}

} // namespace kvx
