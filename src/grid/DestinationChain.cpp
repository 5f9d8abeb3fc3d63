/*
 * Reacts to typing and focus in the origin and the destinations. A change first writes the box's
 * text to the shared pricing input, and enabling and colours are then decided from that request. A
 * complete destination opens its own segment and passes the focus to the next destination, while
 * an incomplete one closes both. The window width follows from the boxes this leaves shown, and
 * the OK rules are told last.
 */
#include "grid/DestinationChain.h"

#include "form/CharacterFilter.h"
#include "grid/DateIndicatorRows.h"
#include "form/FormSurface.h"
#include "form/GridBoxes.h"
#include "toolkit/OkRules.h"
#include "toolkit/PricingInput.h"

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

// The reactions keep this object and the column number, so the chain must live as long as the box
// can still call them.
void DestinationChain::attachColumn(int k)
{
    TextBox* box = g.txtDest[k];
    box->setCharacterHook(filteringHook(box, layout::spec(Row::Dest).filter));
    box->setChangeReaction([this, k] { txtDest_Change(k); });
    box->setFocusReactions([this, k] { txtDest_GotFocus(k); }, [this, box] { lostFocus(box); });
}

// Using the Encode button can itself take the focus, so the box is recorded as it is left.
void DestinationChain::lostFocus(TextBox* box)
{
    f.setHint({});
    f.setCurrentField(box);
}

// Every reaction hands the text to the pricing input first, then reads its facts.
void DestinationChain::txtOrigin_Change()
{
    f.pricingInput().SetOrigin(g.txtOrigin->text());
    const bool done = f.pricingInput().originComplete();
    if (done)
        g.txtDest[0]->focusWithSelection();
    g.txtOrigin->setState(done ? BoxState::Open : BoxState::Required);
}

void DestinationChain::txtDest_Change(int k)
{
    TextBox* dest = g.txtDest[k];
    dest->setBold();
    f.pricingInput().SetDestination(static_cast<qint16>(k), dest->text());
    const PricingInput& request = f.pricingInput();

    if (request.destComplete(LastColumn)) {
        bool anyIncomplete = false;
        for (int j = 0; j < LastColumn - 1 && !anyIncomplete; ++j)
            anyIncomplete = !request.destComplete(j);
        f.setEncodeEnabled(anyIncomplete);
    }

    // The last destination has no box at k + 1 for these two to reach, so applyLastColumn handles
    // its segment.
    if (k < LastColumn) {
        if (request.destComplete(k))
            openSegment(k);
        else
            closeSegment(k);
    }
    // These follow the segment step because they build on it: colourDateRow skips surface legs,
    // which keep the grey set there, and applyWindowWidth looks for the boxes just shown.
    applyLastColumn();
    colourDestinationZero();
    colourDateRow(g, request);
    applyWindowWidth();
    f.okRules().destinationChanged();
}

void DestinationChain::openSegment(int k)
{
    const bool routing = g.chkGlobalRouting->isChecked();
    // Indicator k is already on screen here and only needs enabling. Showing the whole of column k
    // + 1 matters for k = FirstHiddenColumn - 1, whose next column is the first hidden one.
    if (k < layout::FirstHiddenColumn) {
        for (auto row : {Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class})
            g.box(row, k + 1)->show();
        if (routing)
            g.txtGlobalRouting[k + 1]->show();
        g.txtDest[k + 1]->setEnabled(true);
        g.txtInd[k]->setEnabled(true);
        openSegmentBoxes(k);
        g.txtDest[k + 1]->focusWithSelection();
        return;
    }
    // From the first hidden column on, the indicator shown is the completed destination's
    // own, which stands in the area of the next column.
    g.txtDest[k + 1]->show();
    // Must come before the focus call, since Qt gives no focus to a disabled widget.
    g.txtDest[k + 1]->setEnabled(true);
    g.txtDest[k + 1]->focusWithSelection();
    g.txtInd[k]->show();
    g.txtInd[k]->setEnabled(true);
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
    if (f.pricingInput().isSurfaceLeg(k)) {
        g.closeAsSurfaceLeg(k);
        return;
    }
    for (Row row : layout::SegmentRows)
        g.box(row, k)->setEnabled(true);
}

// Boxes are disabled but neither emptied nor hidden. Cutting LON to LO in destination 2 closes
// destination 3 and segment 2, and typing the N again reopens them with their old text.
void DestinationChain::closeSegment(int k)
{
    // The next destination closes at every column, so the chain reads the same from
    // column 0 to the last.
    g.box(Row::Dest, k + 1)->setEnabled(false);
    for (auto row : {Row::Ind, Row::Air, Row::Class, Row::Date, Row::GlobalRouting})
        g.box(row, k)->setEnabled(false);
}

void DestinationChain::applyLastColumn()
{
    if (!f.pricingInput().destComplete(LastColumn)) {
        for (auto row : {Row::Ind, Row::Date, Row::Air, Row::Class, Row::GlobalRouting})
            g.box(row, LastColumn)->setEnabled(false);
        return;
    }
    g.txtInd[LastColumn]->show();
    g.txtInd[LastColumn]->setEnabled(true);
    openSegmentBoxes(LastColumn);
}

// Only the first destination is ever marked as required here, because a request can end at any
// later one.
void DestinationChain::colourDestinationZero()
{
    g.txtDest[0]->setState(f.pricingInput().destComplete(0) ? BoxState::Open : BoxState::Required);
}

void DestinationChain::applyWindowWidth()
{
    // The highest destination shown sets the width. Completing destination 9 shows box 10, so
    // widthFor(10) applies, and it still does after 9 is erased because closing hides nothing.
    // isHidden looks at the box's own setting, so this also works before the window is shown.
    for (int i = LastColumn; i >= layout::FirstHiddenColumn; --i) {
        if (!g.txtDest[i]->isHidden()) {
            f.setWindowWidth(layout::widthFor(i));
            return;
        }
    }
    // With none of those boxes showing, a complete destination i makes room for i + 1. If neither
    // loop finds one, the width stays as it is.
    for (int i = LastColumn - 1; i >= layout::LastColumnShownAtStart; --i) {
        if (f.pricingInput().destComplete(i)) {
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
    const PricingInput& request = f.pricingInput();
    // The answer is the same whichever destination gets the focus: Encode is off only while the
    // last two are both complete.
    f.setEncodeEnabled(!(request.destComplete(LastColumn - 1) && request.destComplete(LastColumn)));
}

} // namespace kvx
