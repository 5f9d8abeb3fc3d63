#include "validation/Validation.h"

#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/ui/TextBox.h"
#include "grid/GridBoxes.h"
#include "options/OptionBoxes.h"

#include <QComboBox>
#include <algorithm>
#include <array>
#include <utility>

namespace kvx {
namespace {

// A discount code has two letters; a list of them is longer.
constexpr int MinimumDiscountLength = 2;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }

// Text that is not empty and is not `length` capital letters (or, with `digits`, capital
// letters and digits): off the form of a code, whatever the box let through (a restored
// value, a blank).
auto offCodeForm(int length, bool digits = false)
{
    return [length, digits](const QString& text, int) {
        return !text.isEmpty()
            && (text.size() != length || !std::all_of(text.begin(), text.end(), [digits](QChar c) {
                    return isUpperLetter(c) || (digits && isDigit(c));
                }));
    };
}

// DDMMM naming a day that month has; 29FEB is taken, the year being unknown.
bool isRealDay(QStringView date)
{
    static constexpr std::array<std::pair<const char16_t*, int>, 12> Months{{{u"JAN", 31}, {u"FEB", 29}, {u"MAR", 31},
                                                                           {u"APR", 30}, {u"MAY", 31}, {u"JUN", 30},
                                                                           {u"JUL", 31}, {u"AUG", 31}, {u"SEP", 30},
                                                                           {u"OCT", 31}, {u"NOV", 30}, {u"DEC", 31}}};
    const int day = date.left(2).toInt();
    for (const auto& [name, days] : Months) {
        if (date.mid(2) == QStringView(name))
            return day >= 1 && day <= days;
    }
    return false;
}

// The handler every check shares: its own faults pass on unchanged, anything else
// becomes the general error.
template <typename Check> void guarded(Check&& check)
{
    try {
        check();
    } catch (...) {
        ErrorDefinitions::Reporter().PassOn(err::General, err::GeneralText);
    }
}

[[noreturn]] void raiseFault(quint32 number, const QString& description, const QString& source = AppInfo::exeName())
{
    ErrorDefinitions::Reporter().RaiseError(number, source, description);
}

} // namespace

Validation::Validation(GridBoxes& grid, OptionBoxes& options) : g(grid), o(options) {}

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

void Validation::raiseAtFirst(std::span<TextBox* const> boxes, const Fault& fault, quint32 number,
                              const QString& description, const QString& source)
{
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (fault(boxes[k]->text(), static_cast<int>(k)))
            raiseAt(boxes[k], number, description, source);
}

void Validation::raiseAtFirst(const Column& row, const Fault& fault, quint32 number, const QString& description,
                              const QString& source)
{
    for (std::size_t k = 0; k < ColumnCount; ++k)
        if (fault(row.textOf(k), static_cast<int>(k)))
            raiseAt(row[k], number, description, source);
}

void Validation::raiseAt(TextBox* box, quint32 number, const QString& description, const QString& source)
{
    // Selected, so the agent types the correction over it.
    box->setFocus();
    box->selectAll();
    raiseFault(number, description, source);
}

Validation::Fault Validation::wrongLength(int length)
{
    return [length](const QString& text, int) { return !text.isEmpty() && text.size() != length; };
}

void Validation::requireLength(std::span<TextBox* const> boxes, int length, quint32 number,
                               const QString& description)
{
    raiseAtFirst(boxes, wrongLength(length), number, description, AppInfo::exeName());
}

void Validation::requireLength(const Column& row, int length, quint32 number, const QString& description)
{
    raiseAtFirst(row, wrongLength(length), number, description, AppInfo::exeName());
}

Validation::Fault Validation::whereSent(Fault fault) const
{
    return [this, fault = std::move(fault)](const QString& text, int k) {
        return g.segmentSent(k) && fault(text, k);
    };
}

Validation::Fault Validation::whereIndicatorSent(Fault fault) const
{
    return [this, fault = std::move(fault)](const QString& text, int k) {
        return !g.txtDest.textOf(k).isEmpty() && fault(text, k);
    };
}

void Validation::CheckSalesForErr()
{
    guarded([this] {
        raiseAtFirst({&o.txtSales, 1}, offCodeForm(layout::CodeLength), err::PlaceCode, err::PointOfSaleText,
                     AppInfo::exeName());
    });
}

void Validation::CheckDiscountForErr()
{
    guarded([this] {
        const QString text = o.cboDisc->currentText();
        if (!text.isEmpty() && text.size() < MinimumDiscountLength) {
            o.cboDisc->setFocus();
            o.cboDiscEdit->selectAll();
            raiseFault(err::Discount, err::DiscountText);
        }
    });
}

void Validation::CheckTicketForErr()
{
    guarded([this] {
        raiseAtFirst({&o.txtTicket, 1}, offCodeForm(layout::CodeLength), err::PlaceCode, err::PointOfTicketingText,
                     AppInfo::exeName());
    });
}

void Validation::CheckAirForErr()
{
    guarded([this] {
        // The box takes any character while typing; what is sent is two letters or digits.
        raiseAtFirst(g.txtAir, whereSent(offCodeForm(layout::spec(layout::Row::Air).limit, true)), err::Airline,
                     err::AirlineText, AppInfo::exeName());
    });
}

void Validation::CheckDateForErr()
{
    guarded([this] {
        for (int k = 0; k < ColumnCount; ++k) {
            if (!g.txtDate.textOf(k).isEmpty())
                continue;
            if (k == 0)
                raiseFault(err::Date, err::DateMissingText);
            if (g.segmentSent(k))
                raiseFault(err::Date, err::DatePerSegmentText);
        }
        // A date whose destination is empty, or of a leg on the ground, is not sent, so it
        // is not examined either.
        const auto sent = [this](int k) { return g.segmentSent(k); };
        raiseAtFirst(
            g.txtDate,
            [sent, wrong = wrongLength(layout::DateLength)](const QString& text, int k) {
                return sent(k) && wrong(text, k);
            },
            err::Date, err::DateFormatText, AppInfo::exeName());
        raiseAtFirst(
            g.txtDate,
            [sent](const QString& text, int k) {
                const QStringView day = QStringView(text).left(2);
                return sent(k) && !std::all_of(day.begin(), day.end(), isDigit);
            },
            err::Date, err::DateDigitsText, err::DateFormatSource);
        raiseAtFirst(
            g.txtDate,
            [sent](const QString& text, int k) {
                const QStringView month = QStringView(text).mid(2);
                return sent(k) && !std::all_of(month.begin(), month.end(), isUpperLetter);
            },
            err::Date, err::DateFormatText, AppInfo::exeName());
        // A date of the form but no day of the calendar (31FEB, 12XYZ) is off its form too.
        raiseAtFirst(
            g.txtDate, [sent](const QString& text, int k) { return sent(k) && !isRealDay(text); }, err::Date,
            err::DateFormatText, AppInfo::exeName());
    });
}

void Validation::CheckDestForErr()
{
    guarded([this] {
        // The origin is a point like the destinations, and an empty one is no code either.
        raiseAtFirst(
            {&g.txtOrigin, 1},
            [](const QString& text, int k) { return text.isEmpty() || offCodeForm(layout::CodeLength)(text, k); },
            err::CityCode, err::CityCodeText, AppInfo::exeName());
        for (int k = 0; k < layout::LastColumn; ++k) {
            if (g.txtDest.textOf(k).isEmpty() && !g.txtDest.textOf(k + 1).isEmpty())
                raiseFault(err::DestinationGap, err::DestinationGapText);
        }
        raiseAtFirst(g.txtDest, offCodeForm(layout::CodeLength), err::CityCode, err::CityCodeText, AppInfo::exeName());
    });
}

void Validation::CheckGlobalRoutingForErr()
{
    guarded([this] {
        raiseAtFirst(g.txtGlobalRouting, whereSent(offCodeForm(layout::spec(layout::Row::GlobalRouting).limit)),
                     err::GlobalRouting, err::GlobalRoutingText, AppInfo::exeName());
    });
}

void Validation::CheckIndicatorForErr()
{
    guarded([this] {
        const QString& source = err::IndicatorFormatSource;
        raiseAtFirst(
            g.txtInd,
            whereIndicatorSent([](const QString& text, int) {
                return text.size() == layout::IndicatorLength && !isUpperLetter(text[1]);
            }),
            err::IndicatorFormat, err::IndicatorLetterText, source);
        raiseAtFirst(
            g.txtInd,
            whereIndicatorSent(
                [](const QString& text, int) { return text.size() == layout::IndicatorLength && !isDigit(text[0]); }),
            err::IndicatorFormat, err::IndicatorDigitText, source);
        const auto anyHolds = [this](QChar letter) {
            for (std::size_t k = 0; k < ColumnCount; ++k)
                if (!g.txtDest.textOf(k).isEmpty() && g.txtInd.textOf(k).contains(letter))
                    return true;
            return false;
        };
        if (anyHolds(u'B') && anyHolds(u'T'))
            raiseFault(err::IndicatorBandT, err::IndicatorBandTText, source);
    });
}

} // namespace kvx
