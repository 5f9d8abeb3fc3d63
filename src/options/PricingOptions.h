#pragma once
// Point of sale, point of ticketing and discount: a complete point of sale opens the
// point of ticketing, a complete point of ticketing moves on to the discount.
namespace kvx {

class frmKVX;

class PricingOptions {
public:
    explicit PricingOptions(frmKVX& form);
    void attach();

    void txtSales_Change();
    void txtTicket_Change();
    void cboDisc_Change();
    void cboDisc_GotFocus();
    void cboDisc_LostFocus();

    static const char* const SalesHint;
    static const char* const TicketHint;
    static const char* const DiscountHint;

private:
    frmKVX& f;
};

} // namespace kvx
