#include "grid/MirrorReturn.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "grid/TextBox.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

#include <QCheckBox>
#include <QComboBox>

namespace kvx {

MirrorReturn::MirrorReturn(frmKVX& form) : f(form) {}

int MirrorReturn::lastDestination() const
{
    if (!f.txtDest[10]->text().isEmpty())
        return 10;
    for (int i = 0; i <= 9; ++i) {
        if (!f.txtDest[i]->text().isEmpty() && f.txtDest[i + 1]->text().isEmpty())
            return i;
    }
    return 0;
}

bool MirrorReturn::CheckMirrorLimit()
{
    if (!f.chkMirrrorImage->isChecked())
        return true;
    const int n = lastDestination();
    if (n <= MaxLastDestination)
        return true;
    Desktop::current().messageBox(Desktop::Icon::Exclamation, err::MirrorLimitTitle, err::MirrorLimitText);
    if (n < 10)
        f.txtDest[n + 1]->setFocus();
    return false;
}

void MirrorReturn::ReassignValues()
{
    try {
        PricingInput& input = VestrelInput::Input();
        if (!f.txtOrigin->text().isEmpty())
            input.SetOrigin(f.txtOrigin->text());
        for (qint16 k = 0; k < ColumnCount; ++k) {
            input.SetDestination(k, f.txtDest[k]->text());
            input.SetDate(k, f.txtDate[k]->text());
            if (f.txtInd[k]->isEnabled())
                input.SetIndicator(k, f.txtInd[k]->text().left(2));
            input.SetAirline(k, f.txtAir[k]->text());
            input.SetClass(k, f.txtClass[k]->text());
            input.SetGlobalRouting(k, f.txtGlobalRouting[k]->text());
        }
        if (!f.txtSales->text().isEmpty())
            input.SetPointOfSale(f.txtSales->text());
        if (!f.txtTicket->text().isEmpty())
            input.SetPointOfTicketing(f.txtTicket->text());
        input.SetDiscount(f.cboDisc->currentText());
    } catch (...) {
        ErrorDefinitions::Reporter().RaiseError(err::Reassign, AppInfo::exeName(), err::ReassignText,
                                                describeCurrentException());
    }
}

} // namespace kvx
