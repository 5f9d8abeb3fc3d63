/*
 * Sets the enabled and default state of the OK button from what the grid's boxes hold. The reports
 * keep no state beyond the button's own and act through four small setters, so a report has to
 * come after the boxes have taken their new state.
 */
#include "grid/OkRules.h"

#include "grid/GridBoxes.h"

#include <QPushButton>

namespace kvx {

OkRules::OkRules(const GridBoxes& grid, QPushButton* ok) : g(grid), m_ok(ok) {}

void OkRules::destinationChanged()
{
    if (!g.firstLegComplete())
        dropDefault();
    else if (anyDateRequired(layout::LastColumn))
        disable();
}

void OkRules::dateRowPassed()
{
    for (int k = layout::LastColumn; k >= 0; --k) {
        // A surface leg decides nothing, even with its destination filled. With a complete date in
        // column 2 and a destination without one in column 3, column 3 is met first and OK is
        // disabled.
        if (g.isSurfaceLeg(k))
            continue;
        if (g.dateComplete(k)) {
            enable();
            return;
        }
        if (!g.txtDest.textOf(k).isEmpty()) {
            disable();
            return;
        }
    }
}

void OkRules::destinationKeyReleased()
{
    if (g.firstLegComplete())
        makeDefault();
    // Comes after makeDefault so that a missing date has the last word; disable leaves the default
    // role in place.
    if (anyDateRequired(layout::LastColumn - 1))
        disable();
}

void OkRules::requestRestored()
{
    if (g.firstLegComplete())
        makeDefault();
}

void OkRules::cleared() { dropDefault(); }

bool OkRules::anyDateRequired(int lastColumn) const
{
    // A date not built yet is in a fresh start's state, which is not Required.
    for (int k = 0; k <= lastColumn; ++k)
        if (const TextBox* date = g.txtDate.ifBuilt(static_cast<std::size_t>(k)); date && date->state() == BoxState::Required)
            return true;
    return false;
}

void OkRules::enable() { m_ok->setEnabled(true); }

void OkRules::makeDefault()
{
    m_ok->setEnabled(true);
    m_ok->setDefault(true);
}

void OkRules::disable() { m_ok->setEnabled(false); }

void OkRules::dropDefault()
{
    m_ok->setEnabled(false);
    m_ok->setDefault(false);
}

} // namespace kvx
