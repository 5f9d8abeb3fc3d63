#include "options/PricingOptions.h"

#include "grid/CharacterFilter.h"
#include "toolkit/ui/EventGuard.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

#include <QComboBox>
#include <QPushButton>

namespace kvx {

const char* const PricingOptions::SalesHint = "Enter three letter code for place of sale. Ex FRA";
const char* const PricingOptions::TicketHint = "Enter three letter code for place of ticketing. Ex CPH";
const char* const PricingOptions::DiscountHint =
    "Enter/choose discount code.  Multiple discounts seperated by *.  Ex CH*ZZ*IN";

PricingOptions::PricingOptions(frmKVX& form) : f(form) {}

void PricingOptions::attach()
{
    const auto place = [this](TextBox* box, const char* hint) {
        box->setCharacterHook(filteringHook(box, layout::CharFilter::Letters));
        box->setFocusReactions(
            [this, hint] {
                f.setHint(QString::fromLatin1(hint));
                f.CmdEncDec->setEnabled(true);
            },
            [this, box] {
                f.setHint({});
                f.txtCurrentField = box;
            });
    };
    place(f.txtSales, SalesHint);
    place(f.txtTicket, TicketHint);
    f.txtSales->setChangeReaction([this] { txtSales_Change(); });
    f.txtTicket->setChangeReaction([this] { txtTicket_Change(); });

    f.cboDiscEdit->setCharacterHook(filteringHook(f.cboDiscEdit, layout::CharFilter::Any));
    QObject::connect(f.cboDisc, &QComboBox::editTextChanged, f.cboDisc,
                     [this] { EventGuard::run([this] { cboDisc_Change(); }); });
}

void PricingOptions::txtSales_Change()
{
    const QString text = f.txtSales->text();
    if (text.isEmpty()) {
        f.txtTicket->setEnabled(false);
        f.txtTicket->setBackground(layout::LightGrey);
        f.txtTicket->setText({});
    } else if (text.size() == 3) {
        f.txtTicket->setEnabled(true);
        f.txtTicket->setBackground(layout::White);
        f.txtTicket->focusWithSelection();
    }
    f.txtSales->setBold();
    VestrelInput::Input().SetPointOfSale(text);
}

void PricingOptions::txtTicket_Change()
{
    if (f.txtTicket->text().size() == 3) {
        f.cboDisc->setFocus();
        f.cboDiscEdit->setCursorPosition(0);
    }
    f.txtTicket->setBold();
    VestrelInput::Input().SetPointOfTicketing(f.txtTicket->text());
}

void PricingOptions::cboDisc_Change() { VestrelInput::Input().SetDiscount(f.cboDisc->currentText()); }

void PricingOptions::cboDisc_GotFocus() { f.setHint(QString::fromLatin1(DiscountHint)); }

void PricingOptions::cboDisc_LostFocus()
{
    f.setHint({});
    VestrelInput::Input().SetDiscount(f.cboDisc->currentText());
}

} // namespace kvx
