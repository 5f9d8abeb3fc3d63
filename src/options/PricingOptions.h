#pragma once
// Point of sale, point of ticketing and discount: a complete point of sale opens the
// point of ticketing, a complete point of ticketing moves on to the discount.
namespace kvx {

class FormSurface;
struct OptionBoxes;
class TextBox;

class PricingOptions {
public:
    PricingOptions(OptionBoxes& options, FormSurface& form);
    void attach();

    void txtSales_Change();
    void txtTicket_Change();
    void cboDisc_Change();
    void cboDisc_GotFocus();
    void cboDisc_LostFocus();

private:
    void attachCodeBox(TextBox* box, const char* hint);

    OptionBoxes& o;
    FormSurface& f;
};

} // namespace kvx
