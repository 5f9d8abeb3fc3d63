#pragma once
// The pricing options below the grid: point of sale, point of ticketing, the discount
// (a combo box whose edit area is a text box), Keep Image and Mirror Return.
#include "toolkit/ui/TextBox.h"

class QCheckBox;
class QComboBox;

namespace kvx {

struct OptionBoxes {
    TextBox* txtSales = nullptr;
    TextBox* txtTicket = nullptr;
    QComboBox* cboDisc = nullptr;
    TextBox* cboDiscEdit = nullptr;
    QCheckBox* chkRedisplay = nullptr;
    QCheckBox* chkMirrrorImage = nullptr;   // the control's name, as spelt since its first release

    // A complete point of sale opens the point of ticketing and moves the focus there, its
    // caret at the start.
    void openTicketing() const
    {
        txtTicket->setEnabled(true);
        txtTicket->setState(BoxState::Open);
        txtTicket->focusWithSelection();
    }
};

} // namespace kvx
