#pragma once
// The checks OK runs before anything is sent. Each one examines what the request will
// send (a closed box is never the subject of a check), stops at the first field off its
// form, focuses that field's box where there is one, then raises the fault through the
// error reporter.
#include "form/FormLayout.h"

#include <QString>
#include <functional>

namespace kvx {

struct GridBoxes;
struct OptionBoxes;
class PricingInput;
class TextBox;

class Validation {
public:
    Validation(GridBoxes& grid, OptionBoxes& options, const PricingInput& request);

    // All eight, options first, in the order OK runs them.
    void CheckAll();

    void CheckSalesForErr();
    void CheckDiscountForErr();
    void CheckTicketForErr();
    void CheckAirForErr();
    void CheckDateForErr();
    void CheckDestForErr();
    void CheckGlobalRoutingForErr();
    void CheckIndicatorForErr();

private:
    // A fault of the field in column k, read from the request.
    using Fault = std::function<bool(int k)>;

    // Focuses the box of the first column of `row` whose field is sent and shows `fault`,
    // and raises; returns when there is none.
    void raiseAtFirst(layout::Row row, const Fault& fault, quint32 number, const QString& description,
                      const QString& source) const;
    // Focuses `box`, its text selected, and raises.
    [[noreturn]] static void raiseAt(QWidget* focus, TextBox* box, quint32 number, const QString& description,
                                     const QString& source);
    // The text of field k, when it is sent and off its form.
    [[nodiscard]] bool sentOffForm(layout::Row row, int k) const;

    GridBoxes& g;
    OptionBoxes& o;
    const PricingInput& r;
};

} // namespace kvx
