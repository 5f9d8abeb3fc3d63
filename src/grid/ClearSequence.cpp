/*
 * Empties the form for a new request. Clearing a box's text runs its change reaction, which can
 * write to the shared request and alter other boxes, so the emptying comes first and the layout is
 * repaired afterwards. The OK rules and the request are reset last, after the final box has been
 * touched.
 */
#include "grid/ClearSequence.h"

#include "form/FormSurface.h"
#include "form/GridBoxes.h"
#include "toolkit/OkRules.h"
#include "form/OptionBoxes.h"
#include "toolkit/ui/EventGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace kvx {

using layout::Row;

ClearSequence::ClearSequence(GridBoxes& grid, OptionBoxes& options, FormSurface& form)
    : g(grid), o(options), f(form)
{
}

void ClearSequence::attach(QPushButton* clear)
{
    QObject::connect(clear, &QPushButton::clicked, clear, [this] { EventGuard::run([this] { CmdClear_Click(); }); });
}

void ClearSequence::CmdClear_Click()
{
    // Each emptied box runs its change reaction with the states of the moment (and an
    // already empty one runs nothing), so the order of the rows matters.
    const auto each = [this](Row row, int from, const auto& act) {
        for (int k = from; k < ColumnCount; ++k)
            act(g.box(row, k));
    };
    g.txtOrigin->setText({});
    for (Row row : {Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class})
        each(row, 0, [](TextBox* box) { box->setText({}); });
    each(Row::GlobalRouting, 0, [](TextBox* box) {
        box->setText({});
        box->hide();
    });
    g.chkGlobalRouting->setChecked(false);
    o.txtSales->setText({});
    o.txtTicket->setText({});
    o.txtTicket->setEnabled(false);
    o.txtTicket->setState(BoxState::NotApplicable);
    // Index -1 drops a chosen entry, but typed text can stand without one, so the edit area is
    // emptied separately.
    o.cboDisc->setCurrentIndex(-1);
    o.cboDisc->setEditText({});
    g.txtOrigin->setFocus();

    // What the reactions leave behind.
    f.setWindowWidth(layout::widthFor(layout::LastColumnShownAtStart));
    // Erasing a destination disables boxes without hiding them, and emptying an indicator can
    // enable the segment after it, so both are undone here.
    for (Row row : layout::AllRows) {
        each(row, layout::FirstHiddenColumn, [](TextBox* box) {
            box->setEnabled(false);
            box->hide();
        });
    }
    for (int k = 1; k < layout::FirstHiddenColumn; ++k)
        g.txtDest[k]->setEnabled(false);
    // Removes the grey of former surface legs. Column 0 is left out because its date keeps its own
    // colour.
    for (Row row : {Row::Date, Row::Air, Row::Class})
        each(row, 1, [](TextBox* box) { box->setState(BoxState::Open); });
    f.okRules().cleared();
    f.pricingInput().ClearRequest();
}

} // namespace kvx
