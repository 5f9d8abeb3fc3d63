#pragma once
// Holds the fields of one pricing request and renders the host command line from them.
// Setters accept any text, so a stored request can always be loaded and corrected; an
// index outside 0..10 raises the general error.
#include "toolkit/PricingRequest.h"

namespace kvx {

class PricingInput {
public:
    void SetOrigin(const QString& text);
    void SetDestination(qint16 k, const QString& text);
    void SetIndicator(qint16 k, const QString& text);
    void SetDate(qint16 k, const QString& text);
    void SetAirline(qint16 k, const QString& text);
    void SetClass(qint16 k, const QString& text);
    void SetGlobalRouting(qint16 k, const QString& text);
    void SetPointOfSale(const QString& text);
    void SetPointOfTicketing(const QString& text);
    void SetDiscount(const QString& text);
    [[nodiscard]] QString GetDiscount() const;
    void ClearRequest();
    [[nodiscard]] QString GetCommand() const;
    [[nodiscard]] QString GetMirrorCommand() const;

    [[nodiscard]] const PricingRequest& request() const { return m_request; }

private:
    PricingSegment& segment(qint16 k);
    PricingRequest m_request;
};

} // namespace kvx
