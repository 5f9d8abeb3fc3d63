#include "grid/RoutingRow.h"

#include "toolkit/ui/EventGuard.h"
#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QCheckBox>

namespace kvx {

RoutingRow::RoutingRow(frmKVX& form) : f(form) {}

void RoutingRow::attach()
{
    QObject::connect(f.chkGlobalRouting, &QCheckBox::toggled, f.chkGlobalRouting,
                     [this] { EventGuard::run([this] { chkGlobalRouting_Click(); }); });
}

void RoutingRow::chkGlobalRouting_Click()
{
    const bool ticked = f.chkGlobalRouting->isChecked();
    for (int k = 0; k < ColumnCount; ++k) {
        if (f.txtDest[k]->isHidden())
            continue;
        TextBox* box = f.txtGlobalRouting[k];
        if (ticked) {
            box->show();
        } else {
            box->hide();
            box->setText({});
        }
    }
}

void RoutingRow::applyActivationRule()
{
    for (TextBox* box : f.txtGlobalRouting) {
        if (!box->text().isEmpty()) {
            f.chkGlobalRouting->setChecked(true);
            return;
        }
    }
    for (TextBox* box : f.txtGlobalRouting)
        box->hide();
}

} // namespace kvx
