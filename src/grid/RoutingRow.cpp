/*
 * Shows, hides and clears the routing boxes from the state of their check box. On activation the
 * first code found ticks an unticked check box, and its toggled signal then does the showing, so
 * attach must have run before.
 */
#include "grid/RoutingRow.h"

#include "form/GridBoxes.h"
#include "toolkit/ui/EventGuard.h"

#include <QCheckBox>

namespace kvx {

RoutingRow::RoutingRow(GridBoxes& grid) : g(grid) {}

void RoutingRow::attach()
{
    QObject::connect(g.chkGlobalRouting, &QCheckBox::toggled, g.chkGlobalRouting,
                     [this] { EventGuard::run([this] { chkGlobalRouting_Click(); }); });
}

void RoutingRow::chkGlobalRouting_Click()
{
    const bool ticked = g.chkGlobalRouting->isChecked();
    for (int k = 0; k < ColumnCount; ++k) {
        // A column whose destination is hidden is passed over, and its routing box keeps its
        // visibility and text.
        if (g.txtDest[k]->isHidden())
            continue;
        TextBox* box = g.txtGlobalRouting[k];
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
    for (std::size_t k = 0; k < ColumnCount; ++k) {
        if (!g.txtGlobalRouting[k]->text().isEmpty()) {
            g.chkGlobalRouting->setChecked(true);
            return;
        }
    }
    for (std::size_t k = 0; k < ColumnCount; ++k)
        g.txtGlobalRouting[k]->hide();
}

} // namespace kvx
