#include "grid/DestinationChain.h"

#include "grid/CharacterFilter.h"
#include "grid/FormSurface.h"
#include "grid/GridBoxes.h"
#include "grid/OkRules.h"

#include <QCheckBox>

namespace kvx {

using layout::LastColumn;
using layout::Row;

DestinationChain::DestinationChain(GridBoxes& grid, FormSurface& form) : g(grid), f(form) {}

void DestinationChain::attach()
{
    g.txtOrigin->setCharacterHook(filteringHook(g.txtOrigin, layout::CharFilter::Letters));
    g.txtOrigin->setChangeReaction([this] { txtOrigin_Change(); });
    g.txtOrigin->setFocusReactions([this] { txtOrigin_GotFocus(); }, [this] { lostFocus(g.txtOrigin); });
}

void DestinationChain::attachColumn(int k)
{
    TextBox* box = g.txtDest.ifBuilt(static_cast<std::size_t>(k));
    box->setCharacterHook(filteringHook(box, layout::spec(Row::Dest).filter));
    box->setChangeReaction([this, k] { txtDest_Change(k); });
    box->setFocusReactions([this, k] { txtDest_GotFocus(k); }, [this, box] { lostFocus(box); });
}

void DestinationChain::lostFocus(TextBox* box)
{
    f.setHint({});
    f.setCurrentField(box);
}

void DestinationChain::txtOrigin_Change()
{
    const bool done = GridBoxes::complete(g.txtOrigin);
    if (done)
        g.txtDest[0]->focusWithSelection();
    f.pricingInput().SetOrigin(g.txtOrigin->text());
    g.txtOrigin->setState(done ? BoxState::Open : BoxState::Required);
}

void DestinationChain::txtDest_Change(int k)
{
    TextBox* dest = g.txtDest[k];
    dest->setBold();
    f.pricingInput().SetDestination(static_cast<qint16>(k), dest->text());

    if (g.destComplete(LastColumn)) {
        bool anyIncomplete = false;
        for (int j = 0; j < LastColumn - 1 && !anyIncomplete; ++j)
            anyIncomplete = !g.destComplete(j);
        f.setEncodeEnabled(anyIncomplete);
    }

    if (k < LastColumn) {
        if (g.destComplete(k))
            openSegment(k);
        else
            closeSegment(k);
    }
    applyLastColumn();
    colourDestinationZero();
    colourDateRow();
    applyWindowWidth();
    f.okRules().destinationChanged();
}

void DestinationChain::openSegment(int k)
{
    const bool routing = g.chkGlobalRouting->isChecked();
    if (k < layout::FirstHiddenColumn) {
        for (auto row : {Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class})
            g.box(row, k + 1)->show();
        if (routing)
            g.txtGlobalRouting[k + 1]->show();
        g.txtDest[k + 1]->setEnabled(true);
        enableIndicator(k);
        openSegmentBoxes(k);
        g.txtDest[k + 1]->focusWithSelection();
        return;
    }
    // From the first hidden column on, the indicator shown is the completed destination's
    // own, which stands in the area of the next column.
    g.txtDest[k + 1]->show();
    g.txtDest[k + 1]->setEnabled(true);
    g.txtDest[k + 1]->focusWithSelection();
    g.txtInd[k]->show();
    enableIndicator(k);
    for (auto row : {Row::Date, Row::Air, Row::Class})
        g.box(row, k + 1)->show();
    if (routing)
        g.txtGlobalRouting[k + 1]->show();
    openSegmentBoxes(k);
}

// The segment's boxes open for typing, or stay closed and grey on a surface leg, whatever
// order the indicator and the destination were typed in.
void DestinationChain::openSegmentBoxes(int k)
{
    const bool surface = g.isSurfaceLeg(k);
    for (auto row : {Row::Date, Row::Air, Row::Class, Row::GlobalRouting}) {
        g.box(row, k)->setEnabled(!surface);
        if (surface)
            g.box(row, k)->setState(BoxState::NotApplicable);
    }
}

// An indicator typed while its box was closed reaches the pricing input when it opens, so
// the request always holds what the window shows.
void DestinationChain::enableIndicator(int k)
{
    TextBox* ind = g.txtInd[k];
    if (ind->isEnabled())
        return;
    ind->setEnabled(true);
    if (!ind->text().isEmpty())
        f.pricingInput().SetIndicator(static_cast<qint16>(k), ind->text().left(layout::IndicatorLength));
}

void DestinationChain::closeSegment(int k)
{
    // The next destination closes at every column, so the chain reads the same from
    // column 0 to the last.
    g.disable(Row::Dest, k + 1);
    for (auto row : {Row::Ind, Row::Air, Row::Class, Row::Date, Row::GlobalRouting})
        g.disable(row, k);
}

void DestinationChain::applyLastColumn()
{
    if (!g.destComplete(LastColumn)) {
        for (auto row : {Row::Ind, Row::Date, Row::Air, Row::Class, Row::GlobalRouting})
            g.disable(row, LastColumn);
        return;
    }
    g.txtInd[LastColumn]->show();
    enableIndicator(LastColumn);
    openSegmentBoxes(LastColumn);
}

void DestinationChain::colourDestinationZero()
{
    g.txtDest[0]->setState(g.destComplete(0) ? BoxState::Open : BoxState::Required);
}

void DestinationChain::colourDateRow()
{
    for (int j = 0; j < ColumnCount; ++j) {
        if (g.isSurfaceLeg(j))
            continue;   // no date of its own: it stays grey
        if (g.destComplete(j) && !g.dateComplete(j))
            g.txtDate[j]->setState(BoxState::Required);
        else if (TextBox* date = g.txtDate.ifBuilt(static_cast<std::size_t>(j)); date && (j > 0 || g.dateComplete(j)))
            // An incomplete first date keeps its state: it stays marked as the one date
            // every request needs. A date not built yet is open already.
            date->setState(BoxState::Open);
    }
}

void DestinationChain::applyWindowWidth()
{
    for (int i = LastColumn; i >= layout::FirstHiddenColumn; --i) {
        if (!g.txtDest.isHidden(i)) {
            f.setWindowWidth(layout::widthFor(i));
            return;
        }
    }
    for (int i = LastColumn - 1; i >= layout::LastColumnShownAtStart; --i) {
        if (g.destComplete(i)) {
            f.setWindowWidth(layout::widthFor(i + 1));
            return;
        }
    }
}

void DestinationChain::txtOrigin_GotFocus()
{
    f.setHint(QString::fromLatin1(layout::DestinationHint));
    f.setEncodeEnabled(true);
}

void DestinationChain::txtDest_GotFocus(int)
{
    f.setHint(QString::fromLatin1(layout::DestinationHint));
    f.setEncodeEnabled(!(g.destComplete(LastColumn - 1) && g.destComplete(LastColumn)));
}

} // namespace kvx
