#include "grid/ClearSequence.h"

#include "toolkit/ui/EventGuard.h"
#include "grid/TextBox.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace kvx {

using layout::Row;

ClearSequence::ClearSequence(frmKVX& form) : f(form) {}

void ClearSequence::attach()
{
    QObject::connect(f.CmdClear, &QPushButton::clicked, f.CmdClear,
                     [this] { EventGuard::run([this] { CmdClear_Click(); }); });
}

void ClearSequence::CmdClear_Click()
{
    // Each emptied box runs its change reaction with the states of the moment (and an
    // already empty one runs nothing), so the order of the rows matters.
    f.txtOrigin->setText({});
    for (Row row : {Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class})
        for (TextBox* box : f.row(row))
            box->setText({});
    for (TextBox* box : f.txtGlobalRouting) {
        box->setText({});
        box->hide();
    }
    f.chkGlobalRouting->setChecked(false);
    f.txtSales->setText({});
    f.txtTicket->setText({});
    f.txtTicket->setEnabled(false);
    f.txtTicket->setBackground(layout::LightGrey);
    f.cboDisc->setCurrentIndex(-1);
    f.cboDisc->setEditText({});
    f.txtOrigin->setFocus();

    // What the reactions leave behind.
    f.setWindowWidth(layout::widthFor(4));
    for (int k = 5; k < ColumnCount; ++k) {
        for (Row row : {Row::Ind, Row::Air, Row::Class, Row::Date, Row::Dest, Row::GlobalRouting}) {
            f.box(row, k)->setEnabled(false);
            f.box(row, k)->hide();
        }
    }
    for (int k = 1; k <= 4; ++k)
        f.txtDest[k]->setEnabled(false);
    for (int k = 1; k < ColumnCount; ++k)
        for (Row row : {Row::Date, Row::Air, Row::Class})
            f.box(row, k)->setBackground(layout::White);
    f.setOkEnabled(false);
    VestrelInput::Input().ClearRequest();
}

} // namespace kvx
