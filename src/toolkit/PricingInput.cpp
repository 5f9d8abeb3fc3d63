/*
 * Holds one pricing request, lets it be changed field by field or replaced whole, and answers
 * questions about it. Field setters go through assign, which stores and signals only a real
 * difference; ClearRequest and ReadCommand replace everything and signal once. Facts are worked
 * out afresh on each call, either from text, which is empty for a column outside the grid, or from
 * the free functions that take the whole request. The new state is stored before changed is
 * emitted, so a slot already reads it.
 */
#include "toolkit/PricingInput.h"

#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/FieldForms.h"

namespace kvx {

namespace {

// Maps a grid field to the member holding it. The four fields outside the grid give nullptr, which
// text never dereferences because it handles them first; a new field outside the grid needs its
// own case there.
QString PricingSegment::*segmentMember(Field field)
{
    switch (field) {
    case Field::Destination: return &PricingSegment::dest;
    case Field::Indicator: return &PricingSegment::ind;
    case Field::Date: return &PricingSegment::date;
    case Field::Airline: return &PricingSegment::air;
    case Field::Class: return &PricingSegment::cls;
    case Field::GlobalRouting: return &PricingSegment::gr;
    default: return nullptr;
    }
}

bool inGrid(int k) { return k >= 0 && k < ColumnCount; }

} // namespace

PricingInput::PricingInput(QObject* parent) : QObject(parent) {}

PricingSegment& PricingInput::segment(qint16 k)
{
    // Checked before the cast, which would turn a negative k into a huge index.
    if (!inGrid(k))
        ErrorDefinitions::Reporter().RaiseError(err::General, AppInfo::exeName(), err::GeneralText);
    return m_request.segments[static_cast<std::size_t>(k)];
}

void PricingInput::assign(QString& target, const QString& text, Field field, int k)
{
    // Writing back the same text stays silent, so a slot that does so does not set off another
    // signal.
    if (target == text)
        return;
    target = text;
    Q_EMIT changed(field, k);
}

void PricingInput::SetOrigin(const QString& text) { assign(m_request.origin, text, Field::Origin, 0); }
void PricingInput::SetDestination(qint16 k, const QString& text) { assign(segment(k).dest, text, Field::Destination, k); }
void PricingInput::SetIndicator(qint16 k, const QString& text)
{
    // Cut before assign compares: with 2B stored, 2BX becomes 2B again and nothing is signalled.
    assign(segment(k).ind, text.left(forms::IndicatorLength), Field::Indicator, k);
}
void PricingInput::SetDate(qint16 k, const QString& text) { assign(segment(k).date, text, Field::Date, k); }
void PricingInput::SetAirline(qint16 k, const QString& text) { assign(segment(k).air, text, Field::Airline, k); }
void PricingInput::SetClass(qint16 k, const QString& text) { assign(segment(k).cls, text, Field::Class, k); }
void PricingInput::SetGlobalRouting(qint16 k, const QString& text)
{
    assign(segment(k).gr, text, Field::GlobalRouting, k);
}
void PricingInput::SetPointOfSale(const QString& text) { assign(m_request.sales, text, Field::Sales, 0); }
void PricingInput::SetPointOfTicketing(const QString& text) { assign(m_request.ticket, text, Field::Ticket, 0); }
void PricingInput::SetDiscount(const QString& text) { assign(m_request.discount, text, Field::Discount, 0); }
QString PricingInput::GetDiscount() const { return m_request.discount; }

void PricingInput::ClearRequest()
{
    if (m_request == PricingRequest{})
        return;
    m_request = {};
    Q_EMIT changed(Field::Origin, -1);
}

QString PricingInput::GetCommand() const { return renderCommand(m_request, false); }
QString PricingInput::GetMirrorCommand() const { return renderCommand(m_request, true); }

QString PricingInput::text(Field field, int k) const
{
    switch (field) {
    case Field::Origin: return m_request.origin;
    case Field::Sales: return m_request.sales;
    case Field::Ticket: return m_request.ticket;
    case Field::Discount: return m_request.discount;
    default: return inGrid(k) ? m_request.segments[static_cast<std::size_t>(k)].*segmentMember(field) : QString();
    }
}

bool PricingInput::complete(Field field, int k) const
{
    const auto length = [field] {
        switch (field) {
        case Field::Date: return forms::DateLength;
        case Field::Indicator: return forms::IndicatorLength;
        case Field::Airline: return forms::AirlineLength;
        case Field::Class: return forms::ClassLength;
        case Field::GlobalRouting: return forms::RoutingLength;
        // No text has size -1, so a discount never counts as complete.
        case Field::Discount: return -1;
        default: return forms::CodeLength;
        }
    }();
    // Only characters are counted; whether they suit the field is for onForm to say.
    return text(field, k).size() == length;
}

bool PricingInput::originComplete() const { return complete(Field::Origin); }
bool PricingInput::hasDestination(int k) const { return !text(Field::Destination, k).isEmpty(); }
// The grid check must come first, as the free function indexes the array unchecked; kvx:: is
// needed because the member of the same name hides that function.
bool PricingInput::destComplete(int k) const { return inGrid(k) && kvx::destComplete(m_request, k); }
bool PricingInput::dateComplete(int k) const { return complete(Field::Date, k); }
int PricingInput::lastDestination() const
{
    if (hasDestination(ColumnCount - 1))
        return ColumnCount - 1;
    // The first gap ends the itinerary: with destinations 0, 1 and 3 filled, this returns 1.
    for (int k = 0; k < ColumnCount - 1; ++k)
        if (hasDestination(k) && !hasDestination(k + 1))
            return k;
    return 0;
}

bool PricingInput::firstLegComplete() const { return originComplete() && destComplete(0); }

// The indicator belongs to the point being left, so 2B at destination 0 makes segment 1 a surface
// leg; segment 0 never is one.
bool PricingInput::isSurfaceLeg(int k) const { return inGrid(k) && kvx::isSurfaceLeg(m_request, k); }
bool PricingInput::segmentSent(int k) const { return inGrid(k) && kvx::segmentSent(m_request, k); }
bool PricingInput::needsDate(int k) const { return segmentSent(k) && !dateComplete(k); }

bool PricingInput::anyNeedsDate(int lastColumn) const
{
    // A lastColumn past the grid is cut to it; a negative one gives false.
    for (int k = 0; k <= lastColumn && k < ColumnCount; ++k)
        if (needsDate(k))
            return true;
    return false;
}

bool PricingInput::isSent(Field field, int k) const
{
    switch (field) {
    case Field::Origin:
    case Field::Sales:
    case Field::Ticket:
    case Field::Discount: return true;
    case Field::Destination: return hasDestination(k);
    case Field::Indicator: return destComplete(k);
    default: return segmentSent(k);
    }
}

bool PricingInput::onForm(Field field, int k) const
{
    const QString value = text(field, k);
    if (value.isEmpty())
        return true;
    switch (field) {
    case Field::Origin:
    case Field::Destination:
    case Field::Sales:
    case Field::Ticket: return forms::isCityCode(value);
    case Field::Indicator: return forms::isIndicator(value);
    case Field::Date: return forms::isDate(value);
    case Field::Airline: return forms::isAirline(value);
    case Field::Class: return forms::isClass(value);
    case Field::GlobalRouting: return forms::isRouting(value);
    case Field::Discount: return discountCaptions().contains(value) || forms::isDiscountCode(value);
    }
    return false;
}

// The result is the reason for a failure, so an empty optional means success; mirror is written
// only then.
std::optional<QString> PricingInput::ReadCommand(const QString& line, bool* mirror)
{
    QString error;
    const std::optional<ParsedCommand> parsed = parseCommand(line, &error);
    if (!parsed)
        return error;
    // Filled from blank, not over m_request, so columns the command does not carry end up empty.
    // The array has ColumnCount places, and the loop relies on the parser giving no more.
    PricingRequest request;
    request.origin = parsed->origin;
    for (qsizetype k = 0; k < parsed->segments.size(); ++k)
        request.segments[static_cast<std::size_t>(k)] = parsed->segments[k];
    request.sales = parsed->sales;
    request.ticket = parsed->ticket;
    request.discount = parsed->discount;
    if (mirror)
        *mirror = parsed->mirror;
    if (request != m_request) {
        m_request = request;
        Q_EMIT changed(Field::Origin, -1);
    }
    return std::nullopt;
}

} // namespace kvx
