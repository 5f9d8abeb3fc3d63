#include "grid/GridNavigation.h"

#include "form/FormSurface.h"
#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "toolkit/AppDescriptor.h"
#include "toolkit/OkRules.h"
#include "toolkit/PricingInput.h"
#include "toolkit/ui/HelpProvider.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace kvx {

using layout::Row;
using Place = GridNavigation::Place;
using Location = GridNavigation::Location;

namespace {

// Row::Dest and on follow the origin in the same order.
static_assert(static_cast<int>(Place::Dest) == static_cast<int>(Row::Dest) + 1
              && static_cast<int>(Place::GlobalRouting) == static_cast<int>(Row::GlobalRouting) + 1);
constexpr Row rowOf(Place place) { return static_cast<Row>(static_cast<int>(place) - 1); }
constexpr Place placeOf(Row row) { return static_cast<Place>(static_cast<int>(row) + 1); }

// What must hold for a move to be made. "Dest" is the destination box of the target's
// column, "own" that of the column the key was pressed in.
enum Need : unsigned {
    Always = 0,
    TargetEnabled = 1u << 0,
    TargetFilled = 1u << 1,
    TargetShown = 1u << 2,
    DestFilled = 1u << 3,
    DestComplete = 1u << 4,
    OwnDestEmpty = 1u << 5,
    FirstColumn = 1u << 6,
    LastColumn = 1u << 7,
};

struct Move {
    Place from;
    Qt::Key key;
    Place to;
    int offset;       // target column, relative to the column left
    unsigned needs;
    int select;       // characters selected on arrival
};

// The first move of a box and key whose needs hold is made. The destination and indicator
// rows stand half a column to the right of the segment rows, hence the offsets.
constexpr Move Moves[] = {
    {Place::Origin, Qt::Key_Right, Place::Dest, 0, Always, 3},
    {Place::Dest, Qt::Key_Right, Place::Dest, +1, TargetFilled | TargetEnabled, 3},
    {Place::Dest, Qt::Key_Left, Place::Origin, 0, FirstColumn, 3},
    {Place::Dest, Qt::Key_Left, Place::Dest, -1, TargetEnabled, 3},
    {Place::Dest, Qt::Key_Down, Place::Ind, -1, TargetEnabled, 1},
    {Place::Ind, Qt::Key_Right, Place::Ind, +1, TargetEnabled, 2},
    {Place::Ind, Qt::Key_Left, Place::Ind, -1, DestComplete, 2},
    {Place::Ind, Qt::Key_Up, Place::Dest, 0, TargetFilled | TargetEnabled, 3},
    {Place::Ind, Qt::Key_Up, Place::Origin, 0, OwnDestEmpty, 3},
    {Place::Ind, Qt::Key_Down, Place::Date, +1, DestFilled | TargetEnabled, 5},
    {Place::Ind, Qt::Key_Down, Place::Date, 0, LastColumn | TargetEnabled, 5},
    {Place::Date, Qt::Key_Up, Place::Ind, -1, TargetEnabled, 1},
    {Place::Date, Qt::Key_Down, Place::Air, 0, Always, 2},
    {Place::Air, Qt::Key_Up, Place::Date, 0, Always, 5},
    {Place::Air, Qt::Key_Down, Place::Class, 0, Always, 1},
    {Place::Class, Qt::Key_Up, Place::Air, 0, Always, 2},
    {Place::Class, Qt::Key_Down, Place::GlobalRouting, 0, TargetShown, 1},
    {Place::GlobalRouting, Qt::Key_Up, Place::Class, 0, Always, 1},
};

// The release of a modifier key alone, or of a key pressed with Ctrl or Alt held.
bool editingChord(const QKeyEvent& event)
{
    return FilteredLineEdit::isModifierKey(event.key())
           || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isSegmentRow(Place place)
{
    return place == Place::Date || place == Place::Air || place == Place::Class || place == Place::GlobalRouting;
}

} // namespace

GridNavigation::GridNavigation(GridBoxes& grid, OptionBoxes& options, FormSurface& form, QWidget* window)
    : g(grid), o(options), f(form), m_window(window)
{
}

void GridNavigation::keyPreview(QObject* watched, const QKeyEvent& event)
{
    // A key the control ignores travels on to its parents; only the delivery to the
    // control with the focus is the key of a box.
    if (watched != QApplication::focusWidget())
        return;
    const int key = event.key();
    // A key that presses an access key is offered to the control first and then goes to
    // its button, not as a press: the offer is all the box learns of the chord.
    if (event.type() == QEvent::ShortcutOverride) {
        if (editingChord(event))
            m_chordKeys.insert(key);
        return;
    }
    const std::optional<Location> at = locate(watched);
    if (event.type() == QEvent::KeyPress) {
        // X reports a key's release without the modifiers when Ctrl or Alt was let go
        // first, so whether the key was a chord is known only at its press.
        if (editingChord(event))
            m_chordKeys.insert(key);
        else
            m_chordKeys.remove(key);
        Form_KeyDown(key);
        if (at)
            arrowKey(*at, key);
    } else if (event.type() == QEvent::KeyRelease) {
        Form_KeyUp(key);
        if (at && at->place == Place::Dest)
            txtDest_KeyUp();
        else if (m_chordKeys.remove(key) || editingChord(event))
            return;   // Ctrl+A and the like select in place: the focus stays
        else if (watched == o.txtSales)
            txtSales_KeyUp();
        else if (watched == o.txtTicket)
            txtTicket_KeyUp();
    }
}

void GridNavigation::Form_KeyDown(int key)
{
    if (key == Qt::Key_Home)
        g.txtOrigin->focusWithSelection(0);
}

void GridNavigation::Form_KeyUp(int key)
{
    if (key != Qt::Key_F1)
        return;
    if (!m_help)
        m_help = new HelpProvider(m_window);
    m_help->ShowHelp(AppDescriptor::current());
}

void GridNavigation::arrowKey(Location from, int key)
{
    if (isSegmentRow(from.place) && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        segmentRowStep(rowOf(from.place), from.k, key == Qt::Key_Right ? +1 : -1);
        return;
    }
    const PricingInput& request = f.pricingInput();
    for (const Move& move : Moves) {
        if (move.from != from.place || move.key != key)
            continue;
        const Location to{move.to, from.k + move.offset};
        if (to.place != Place::Origin && (to.k < 0 || to.k >= ColumnCount))
            continue;
        TextBox* target = boxAt(to);
        const auto needs = [&move](Need need) { return (move.needs & need) != 0; };
        if ((needs(TargetEnabled) && !target->isEnabled()) || (needs(TargetFilled) && target->text().isEmpty())
            || (needs(TargetShown) && target->isHidden())
            || (needs(DestFilled) && !request.hasDestination(to.k))
            || (needs(DestComplete) && !request.destComplete(to.k))
            || (needs(OwnDestEmpty) && request.hasDestination(from.k))
            || (needs(FirstColumn) && from.k != 0) || (needs(LastColumn) && from.k != layout::LastColumn))
            continue;
        target->focusWithSelection(move.select);
        return;
    }
}

void GridNavigation::segmentRowStep(Row row, int k, int direction)
{
    // The four segment boxes of a column open and close together, so one disabled box is
    // a closed leg that may be stepped over; two in a row end the move. Going right, every
    // destination reached on the way must be complete.
    for (int hop = 1; hop <= 2; ++hop) {
        const int j = k + direction * hop;
        if (j < 0 || j >= ColumnCount)
            return;
        TextBox* target = g.box(row, j);
        if (!target->isEnabled())
            continue;
        if (direction > 0) {
            for (int i = k + 1; i <= j; ++i)
                if (!f.pricingInput().destComplete(i))
                    return;
        }
        // Along its own row a box selects as many characters as it takes.
        target->focusWithSelection(layout::spec(row).limit);
        return;
    }
}

void GridNavigation::txtDest_KeyUp()
{
    f.okRules().destinationKeyReleased();
    int done = 0;
    for (int k = 0; k < ColumnCount; ++k)
        done += f.pricingInput().destComplete(k) ? 1 : 0;
    if (done > 0 && done < ColumnCount)
        f.setEncodeEnabled(true);
}

void GridNavigation::txtSales_KeyUp()
{
    if (f.pricingInput().complete(Field::Sales))
        o.openTicketing();
}

void GridNavigation::txtTicket_KeyUp()
{
    if (!f.pricingInput().complete(Field::Ticket))
        return;
    o.cboDisc->setFocus();
    o.cboDiscEdit->setCursorPosition(0);
}

std::optional<Location> GridNavigation::locate(const QObject* widget) const
{
    if (widget == g.txtOrigin)
        return Location{Place::Origin, 0};
    for (Row row : layout::AllRows)
        for (int k = 0; k < ColumnCount; ++k)
            if (g.box(row, k) == widget)
                return Location{placeOf(row), k};
    return std::nullopt;
}

TextBox* GridNavigation::boxAt(Location at) const
{
    return at.place == Place::Origin ? g.txtOrigin : g.box(rowOf(at.place), at.k);
}

} // namespace kvx
