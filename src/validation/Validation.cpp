/*
 * Vets a pricing request field by field and stops at the first value off its form by raising a
 * fault through the error reporter. Values are read from the request alone; the grid and option
 * boxes only receive the focus and the selection. Grid rows go through raiseAtFirst and single
 * boxes through raiseAt, while faults raised without moving the focus call raiseFault directly.
 * Each check runs its body inside guarded, whose handler passes the fault on. Order matters within
 * a check, since later tests build on what earlier ones have ruled out.
 */
#include "validation/Validation.h"

#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/FieldForms.h"
#include "toolkit/PricingInput.h"
#include "toolkit/ui/TextBox.h"

#include <QComboBox>
#include <algorithm>

namespace kvx {

using layout::Row;

namespace {

// The handler every check shares: its own faults pass on unchanged, anything else
// becomes the general error.
template <typename Check> void guarded(Check&& check)
{
    try {
        check();
    } catch (...) {
        // PassOn gets no exception as an argument, so it has to run inside this handler, while the
        // caught one is still current.
        ErrorDefinitions::Reporter().PassOn(err::General, err::GeneralText);
    }
}

[[noreturn]] void raiseFault(quint32 number, const QString& description, const QString& source = AppInfo::exeName())
{
    ErrorDefinitions::Reporter().RaiseError(number, source, description);
}

// True for an empty text, so an empty date passes both the digit and the capital test.
bool allOf(QStringView text, bool (*test)(QChar)) { return std::all_of(text.begin(), text.end(), test); }

} // namespace

Validation::Validation(GridBoxes& grid, OptionBoxes& options, const PricingInput& request)
    : g(grid), o(options), r(request)
{
}

void Validation::CheckAll()
{
    CheckSalesForErr();
    CheckDiscountForErr();
    CheckTicketForErr();
    CheckAirForErr();
    CheckDateForErr();
    CheckDestForErr();
    CheckGlobalRoutingForErr();
    CheckIndicatorForErr();
}

void Validation::raiseAtFirst(Row row, const Fault& fault, quint32 number, const QString& description,
                              const QString& source) const
{
    const Field field = layout::spec(row).modelField;
    // isSent is asked before fault, so bad text in an unsent column 0 is passed over and a bad,
    // sent column 1 is the one reported.
    for (int k = 0; k < ColumnCount; ++k)
        if (r.isSent(field, k) && fault(k))
            raiseAt(g.box(row, k), g.box(row, k), number, description, source);
}

// Focus and box differ only for the discount, where cboDisc takes the focus and cboDiscEdit the
// selection.
void Validation::raiseAt(QWidget* focus, TextBox* box, quint32 number, const QString& description,
                         const QString& source)
{
    // Selected, so the agent types the correction over it.
    focus->setFocus();
    box->selectAll();
    raiseFault(number, description, source);
}

bool Validation::sentOffForm(Row row, int k) const
{
    const Field field = layout::spec(row).modelField;
    return r.isSent(field, k) && !r.onForm(field, k);
}

void Validation::CheckSalesForErr()
{
    guarded([this] {
        if (!r.onForm(Field::Sales))
            raiseAt(o.txtSales, o.txtSales, err::PlaceCode, err::PointOfSaleText, AppInfo::exeName());
    });
}

void Validation::CheckDiscountForErr()
{
    guarded([this] {
        // Two characters at least, and a code, codes joined by * or an entry of the list,
        // so that nothing but a discount reaches the command line.
        if (!r.onForm(Field::Discount))
            raiseAt(o.cboDisc, o.cboDiscEdit, err::Discount, err::DiscountText, AppInfo::exeName());
    });
}

void Validation::CheckTicketForErr()
{
    guarded([this] {
        if (!r.onForm(Field::Ticket))
            raiseAt(o.txtTicket, o.txtTicket, err::PlaceCode, err::PointOfTicketingText, AppInfo::exeName());
    });
}

void Validation::CheckAirForErr()
{
    guarded([this] {
        // The box takes any character while typing; what is sent is two letters or digits.
        raiseAtFirst(Row::Air, [this](int k) { return sentOffForm(Row::Air, k); }, err::Airline, err::AirlineText,
                     AppInfo::exeName());
        raiseAtFirst(Row::Class, [this](int k) { return sentOffForm(Row::Class, k); }, err::BookingClass,
                     err::BookingClassText, AppInfo::exeName());
    });
}

void Validation::CheckDateForErr()
{
    guarded([this] {
        for (int k = 0; k < ColumnCount; ++k) {
            if (!r.text(Field::Date, k).isEmpty())
                continue;
            // Column 0 must have a date even if its segment is not sent; a later empty one is a
            // fault only when its segment is.
            if (k == 0)
                raiseFault(err::Date, err::DateMissingText);
            if (r.segmentSent(k))
                raiseFault(err::Date, err::DatePerSegmentText);
        }
        const auto date = [this](int k) { return r.text(Field::Date, k); };
        // Length goes before content: 1JUN is raised here with the format text, though its first
        // two characters would also fail the digit test below.
        raiseAtFirst(Row::Date, [&](int k) { return !date(k).isEmpty() && date(k).size() != layout::DateLength; },
                     err::Date, err::DateFormatText, AppInfo::exeName());
        raiseAtFirst(Row::Date, [&](int k) { return !allOf(QStringView(date(k)).left(2), forms::isDigit); }, err::Date,
                     err::DateDigitsText, err::DateFormatSource);
        raiseAtFirst(Row::Date, [&](int k) { return !allOf(QStringView(date(k)).mid(2), forms::isCapital); },
                     err::Date, err::DateFormatText, AppInfo::exeName());
        // A date of the form but no day of the calendar (31FEB, 12XYZ) is off its form too.
        raiseAtFirst(Row::Date, [this](int k) { return sentOffForm(Row::Date, k); }, err::Date, err::DateFormatText,
                     AppInfo::exeName());
    });
}

void Validation::CheckDestForErr()
{
    guarded([this] {
        // The origin is a point like the destinations, and an empty one is no code either.
        if (r.text(Field::Origin).isEmpty() || !r.onForm(Field::Origin))
            raiseAt(g.txtOrigin, g.txtOrigin, err::CityCode, err::CityCodeText, AppInfo::exeName());
        // Looks for an empty destination directly before a filled one: LON, empty, FRA is raised
        // at k = 1, while empty columns at the end pass. Stopping short of LastColumn keeps k + 1
        // in range.
        for (int k = 0; k < layout::LastColumn; ++k) {
            if (!r.hasDestination(k) && r.hasDestination(k + 1))
                raiseFault(err::DestinationGap, err::DestinationGapText);
        }
        raiseAtFirst(Row::Dest, [this](int k) { return sentOffForm(Row::Dest, k); }, err::CityCode, err::CityCodeText,
                     AppInfo::exeName());
    });
}

void Validation::CheckGlobalRoutingForErr()
{
    guarded([this] {
        raiseAtFirst(Row::GlobalRouting, [this](int k) { return sentOffForm(Row::GlobalRouting, k); },
                     err::GlobalRouting, err::GlobalRoutingText, AppInfo::exeName());
    });
}

void Validation::CheckIndicatorForErr()
{
    guarded([this] {
        const QString& source = err::IndicatorFormatSource;
        const auto ind = [this](int k) { return r.text(Field::Indicator, k); };
        // The length test guards the indexing, so a one-character indicator is left to the
        // off-form test further down. Where both characters are wrong, as in B4, the letter fault
        // is raised first.
        raiseAtFirst(Row::Ind, [&](int k) { return ind(k).size() == layout::IndicatorLength && !forms::isCapital(ind(k)[1]); },
                     err::IndicatorFormat, err::IndicatorLetterText, source);
        raiseAtFirst(Row::Ind, [&](int k) { return ind(k).size() == layout::IndicatorLength && !forms::isDigit(ind(k)[0]); },
                     err::IndicatorFormat, err::IndicatorDigitText, source);
        // Any other indicator off its form (1Z, 4, restored from the store).
        raiseAtFirst(Row::Ind, [this](int k) { return sentOffForm(Row::Ind, k); }, err::IndicatorFormat,
                     err::IndicatorLetterText, source);
        const auto anyHolds = [this](QChar letter) {
            for (int k = 0; k < ColumnCount; ++k)
                if (r.isSent(Field::Indicator, k) && r.text(Field::Indicator, k).contains(letter))
                    return true;
            return false;
        };
        // The two letters clash across the whole request, so a B in column 0 and a T in column 1
        // are enough; no single box is at fault and none is focused.
        if (anyHolds(u'B') && anyHolds(u'T'))
            raiseFault(err::IndicatorBandT, err::IndicatorBandTText, source);
    });
}

} // namespace kvx
