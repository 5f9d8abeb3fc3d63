#pragma once
// The pricing options below the grid: point of sale, point of ticketing, the discount
// (a combo box whose edit area is a text box), Keep Image and Mirror Return.
class QCheckBox;
class QComboBox;

namespace kvx {

class TextBox;

struct OptionBoxes {
    TextBox* txtSales = nullptr;
    TextBox* txtTicket = nullptr;
    QComboBox* cboDisc = nullptr;
    TextBox* cboDiscEdit = nullptr;
    QCheckBox* chkRedisplay = nullptr;
    QCheckBox* chkMirrrorImage = nullptr;   // the control's name, as spelt since its first release
};

} // namespace kvx
