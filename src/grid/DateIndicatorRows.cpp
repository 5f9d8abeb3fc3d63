#include "grid/DateIndicatorRows.h"

#include "form/CharacterFilter.h"
#include "form/FormSurface.h"
#include "form/GridBoxes.h"
#include "toolkit/OkRules.h"

namespace kvx {

using layout::LastColumn;
using layout::Row;

DateIndicatorRows::DateIndicatorRows(GridBoxes& grid, FormSurface& form) : g(grid), f(form) {}

void DateIndicatorRows::attachColumn(int i)
{
    const auto clear = [this] { f.setHint({}); };
    for (Row row : {Row::Date, Row::Ind}) {
        const layout::RowSpec& spec = layout::spec(row);
        TextBox* box = g.box(row, i);
        box->setCharacterHook(filteringHook(box, spec.filter));
        if (row == Row::Date)
            box->setChangeReaction([this, i] { txtDate_Change(i); });
        else
            box->setChangeReaction([this, i] { txtInd_Change(i); });
        box->setFocusReactions([this, &spec] { f.setHint(QString::fromLatin1(spec.hint)); }, clear);
    }
}

void DateIndicatorRows::txtDate_Change(int i)
{
    TextBox* date = g.txtDate[i];
    if (i < LastColumn && date->isFull() && g.txtDate[i + 1]->isEnabled())
        g.txtDate[i + 1]->focusWithSelection();
    date->setBold();
    f.pricingInput().SetDate(static_cast<qint16>(i), date->text());
    passDateRow();
}

// Colours the date row and reports the pass: after a date changed, and after a leg became
// surface, which needs no date, so that a request complete without it can be sent.
void DateIndicatorRows::passDateRow()
{
    colourDateRow(g, f.pricingInput());
    f.okRules().dateRowPassed();
}

void colourDateRow(GridBoxes& grid, const PricingInput& request)
{
    for (int k = 0; k < ColumnCount; ++k) {
        TextBox* date = grid.txtDate[k];
        if (request.isSurfaceLeg(k))
            continue;
        if (request.dateComplete(k))
            date->setState(BoxState::Open);
        else if (request.needsDate(k))
            date->setState(BoxState::Required);
        else if (k > 0)
            date->setState(BoxState::Open);
    }
}

void DateIndicatorRows::txtInd_Change(int i)
{
    TextBox* ind = g.txtInd[i];
    if (i < LastColumn && ind->isFull() && g.txtInd[i + 1]->isEnabled())
        g.txtInd[i + 1]->focusWithSelection();
    ind->setBold();
    // Held whether the box is open or not: the request says what is sent.
    f.pricingInput().SetIndicator(static_cast<qint16>(i), ind->text());
    if (i < LastColumn)
        applyNextSegment(i);
}

void DateIndicatorRows::applyNextSegment(int i)
{
    const PricingInput& request = f.pricingInput();
    if (request.hasDestination(i) && !request.hasDestination(i + 1)) {
        for (Row row : layout::SegmentRows)
            g.box(row, i + 1)->setEnabled(false);
    } else if (request.isSurfaceLeg(i + 1)) {
        g.closeAsSurfaceLeg(i + 1);
        passDateRow();
    } else {
        // Any other indicator leaves the leg in the air, so its boxes are there to fill.
        for (Row row : layout::SegmentRows) {
            g.box(row, i + 1)->setEnabled(true);
            g.box(row, i + 1)->setState(BoxState::Open);
        }
    }
}

} // namespace kvx
