/*
 * Links three option boxes so that a complete entry leads on to the next, and passes their texts
 * to the pricing input. The handlers of the two code boxes hand over the text first, then ask the
 * pricing input whether the field is complete, and open or focus the next box on that answer.
 * Those two boxes share their filter and focus reactions, while the discount is wired separately
 * through its combo box.
 */
#include "options/PricingOptions.h"

#include "form/CharacterFilter.h"
#include "form/FormSurface.h"
#include "form/FormLayout.h"
#include "form/OptionBoxes.h"
#include "toolkit/PricingInput.h"
#include "toolkit/ui/EventGuard.h"

#include <QComboBox>

namespace kvx {

using layout::Single;

PricingOptions::PricingOptions(OptionBoxes& options, FormSurface& form) : o(options), f(form) {}

// The hint is captured as a pointer and read at each later focus gain, so its characters must
// outlive the reaction.
void PricingOptions::attachCodeBox(TextBox* box, const char* hint)
{
    box->setCharacterHook(filteringHook(box, layout::CharFilter::Letters));
    box->setFocusReactions(
        [this, hint] {
            f.setHint(QString::fromLatin1(hint));
            f.setEncodeEnabled(true);
        },
        [this, box] {
            f.setHint({});
            f.setCurrentField(box);
        });
}

void PricingOptions::attach()
{
    attachCodeBox(o.txtSales, layout::spec(Single::Sales).hint);
    attachCodeBox(o.txtTicket, layout::spec(Single::Ticket).hint);
    o.txtSales->setChangeReaction([this] { txtSales_Change(); });
    o.txtTicket->setChangeReaction([this] { txtTicket_Change(); });

    o.cboDiscEdit->setCharacterHook(filteringHook(o.cboDiscEdit, layout::CharFilter::Any));
    QObject::connect(o.cboDisc, &QComboBox::editTextChanged, o.cboDisc,
                     [this] { EventGuard::run([this] { cboDisc_Change(); }); });
}

void PricingOptions::txtSales_Change()
{
    const QString text = o.txtSales->text();
    f.pricingInput().SetPointOfSale(text);
    // Only an empty text closes the ticketing box; a partly typed one leaves it as it was.
    if (text.isEmpty()) {
        o.txtTicket->setEnabled(false);
        o.txtTicket->setState(BoxState::NotApplicable);
        // Emptying a filled box runs txtTicket_Change, which passes the empty ticketing on too.
        o.txtTicket->setText({});
    } else if (f.pricingInput().complete(Field::Sales)) {
        o.openTicketing();
    }
    o.txtSales->setBold();
}

void PricingOptions::txtTicket_Change()
{
    f.pricingInput().SetPointOfTicketing(o.txtTicket->text());
    if (f.pricingInput().complete(Field::Ticket)) {
        o.cboDisc->setFocus();
        o.cboDiscEdit->setCursorPosition(0);
    }
    o.txtTicket->setBold();
}

void PricingOptions::cboDisc_Change() { f.pricingInput().SetDiscount(o.cboDisc->currentText()); }

void PricingOptions::cboDisc_GotFocus() { f.setHint(QString::fromLatin1(layout::spec(Single::Discount).hint)); }

void PricingOptions::cboDisc_LostFocus()
{
    f.setHint({});
    f.pricingInput().SetDiscount(o.cboDisc->currentText());
}

} // namespace kvx
