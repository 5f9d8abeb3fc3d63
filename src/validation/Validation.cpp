#include "validation/Validation.h"

#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QComboBox>
#include <algorithm>

namespace kvx {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }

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

Validation::Validation(frmKVX& form) : f(form) {}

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
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (fault(boxes[k]->text(), static_cast<int>(k))) {
            boxes[k]->setFocus();
            raiseFault(number, description, source);
        }
    }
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

void Validation::CheckSalesForErr()
{
    guarded([this] { requireLength({&f.txtSales, 1}, 3, err::PlaceCode, err::PointOfSaleText); });
}

void Validation::CheckDiscountForErr()
{
    guarded([this] {
        const QString text = f.cboDisc->currentText();
        if (!text.isEmpty() && text.size() < 2) {
            f.cboDisc->setFocus();
            raiseFault(err::Discount, err::DiscountText);
        }
    });
}

void Validation::CheckTicketForErr()
{
    guarded([this] { requireLength({&f.txtTicket, 1}, 3, err::PlaceCode, err::PointOfTicketingText); });
}

void Validation::CheckAirForErr()
{
    guarded([this] { requireLength(f.txtAir, 2, err::Airline, err::AirlineText); });
}

void Validation::CheckDateForErr()
{
    guarded([this] {
        for (int k = 0; k < ColumnCount; ++k) {
            if (!f.txtDate[k]->text().isEmpty())
                continue;
            if (k == 0)
                raiseFault(err::Date, err::DateMissingText);
            if (!f.txtDest[k]->text().isEmpty())
                raiseFault(err::Date, err::DatePerSegmentText);
        }
        requireLength(f.txtDate, 5, err::Date, err::DateFormatText);
        raiseAtFirst(
            f.txtDate,
            [](const QString& text, int) {
                const QStringView day = QStringView(text).left(2);
                return !std::all_of(day.begin(), day.end(), isDigit);
            },
            err::Date, err::DateDigitsText, err::DateFormatSource);
        raiseAtFirst(
            f.txtDate,
            [this](const QString& text, int k) {
                const QStringView month = QStringView(text).mid(2);
                return !f.txtDest[k]->text().isEmpty() && !std::all_of(month.begin(), month.end(), isUpperLetter);
            },
            err::Date, err::DateFormatText, AppInfo::exeName());
    });
}

void Validation::CheckDestForErr()
{
    guarded([this] {
        for (int k = 1; k <= 9; ++k) {
            if (f.txtDest[k]->text().isEmpty() && !f.txtDest[k + 1]->text().isEmpty())
                raiseFault(err::DestinationGap, err::DestinationGapText);
        }
        requireLength(f.txtDest, 3, err::CityCode, err::CityCodeText);
    });
}

void Validation::CheckGlobalRoutingForErr()
{
    guarded([this] { requireLength(f.txtGlobalRouting, 2, err::GlobalRouting, err::GlobalRoutingText); });
}

void Validation::CheckIndicatorForErr()
{
    guarded([this] {
        const QString& source = err::IndicatorFormatSource;
        raiseAtFirst(
            f.txtInd, [](const QString& text, int) { return text.size() == 2 && !isUpperLetter(text[1]); },
            err::IndicatorFormat, err::IndicatorLetterText, source);
        raiseAtFirst(
            f.txtInd, [](const QString& text, int) { return text.size() == 2 && !isDigit(text[0]); },
            err::IndicatorFormat, err::IndicatorDigitText, source);
        const auto anyHolds = [this](QChar letter) {
            return std::any_of(f.txtInd.begin(), f.txtInd.end(),
                               [letter](const TextBox* box) { return box->text().contains(letter); });
        };
        if (anyHolds(u'B') && anyHolds(u'T'))
            raiseFault(err::IndicatorBandT, err::IndicatorBandTText, source);
    });
}

} // namespace kvx
