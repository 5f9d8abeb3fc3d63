#include "toolkit/PricingInput.h"

#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"

namespace kvx {

PricingSegment& PricingInput::segment(qint16 k)
{
    if (k < 0 || k >= ColumnCount)
        ErrorDefinitions::Reporter().RaiseError(err::General, AppInfo::exeName(), err::GeneralText);
    return m_request.segments[static_cast<std::size_t>(k)];
}

void PricingInput::SetOrigin(const QString& text) { m_request.origin = text; }
void PricingInput::SetDestination(qint16 k, const QString& text) { segment(k).dest = text; }
void PricingInput::SetIndicator(qint16 k, const QString& text) { segment(k).ind = text.left(2); }
void PricingInput::SetDate(qint16 k, const QString& text) { segment(k).date = text; }
void PricingInput::SetAirline(qint16 k, const QString& text) { segment(k).air = text; }
void PricingInput::SetClass(qint16 k, const QString& text) { segment(k).cls = text; }
void PricingInput::SetGlobalRouting(qint16 k, const QString& text) { segment(k).gr = text; }
void PricingInput::SetPointOfSale(const QString& text) { m_request.sales = text; }
void PricingInput::SetPointOfTicketing(const QString& text) { m_request.ticket = text; }
void PricingInput::SetDiscount(const QString& text) { m_request.discount = text; }
QString PricingInput::GetDiscount() const { return m_request.discount; }
void PricingInput::ClearRequest() { m_request = {}; }
QString PricingInput::GetCommand() const { return renderCommand(m_request, false); }
QString PricingInput::GetMirrorCommand() const { return renderCommand(m_request, true); }

} // namespace kvx
