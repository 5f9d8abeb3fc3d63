#pragma once
// The request model: every field of one pricing request, every fact about it, and the
// command line it renders. The window writes each box's text into it as the text changes
// and reads the facts back (which segment is a surface leg, which boxes are sent, which
// date is still needed, which field is off its form); kvx-host reads a command into the
// same type, so both ends share one definition of the request.
//
// Setters accept any text, so a stored request can always be loaded and corrected; an
// index outside 0..10 raises the general error. What a closed box holds stays in the
// model but is never rendered: a segment's date, airline, class and routing go into the
// command only while segmentSent(k).
#include "toolkit/PricingRequest.h"

#include <QObject>
#include <optional>

namespace kvx {

// The fields of a request, in the order OK examines the itinerary's.
enum class Field { Origin, Destination, Indicator, Date, Airline, Class, GlobalRouting, Sales, Ticket, Discount };

class PricingInput : public QObject {
    Q_OBJECT
public:
    explicit PricingInput(QObject* parent = nullptr);

    void SetOrigin(const QString& text);
    void SetDestination(qint16 k, const QString& text);
    // Keeps at most the first two characters: an indicator is never longer.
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
    // The text of a field; k is ignored for the fields outside the grid.
    [[nodiscard]] QString text(Field field, int k = 0) const;

    // --- facts
    // Field k holds exactly as many characters as make it whole (a code three, a date
    // five); the box then moves the focus on. A discount is never complete.
    [[nodiscard]] bool complete(Field field, int k = 0) const;
    [[nodiscard]] bool originComplete() const;
    [[nodiscard]] bool hasDestination(int k) const;
    [[nodiscard]] bool destComplete(int k) const;
    [[nodiscard]] bool dateComplete(int k) const;
    // The column of the destination the itinerary ends at: the last one filled before an
    // empty one (the last column when it is filled); 0 when there is none.
    [[nodiscard]] int lastDestination() const;
    // Origin and first destination complete: the least a request needs.
    [[nodiscard]] bool firstLegComplete() const;
    // PricingRequest.h: segment k goes on the ground; its date, airline, class and routing
    // are sent (its destination complete, not a surface leg).
    [[nodiscard]] bool isSurfaceLeg(int k) const;
    [[nodiscard]] bool segmentSent(int k) const;
    // Segment k is sent and its date is not complete yet.
    [[nodiscard]] bool needsDate(int k) const;
    // Some segment from 0 to lastColumn needs its date.
    [[nodiscard]] bool anyNeedsDate(int lastColumn = ColumnCount - 1) const;
    // Whether field k is sent: a destination when filled, an indicator when its destination
    // is complete, a segment's other fields when segmentSent; the others always.
    [[nodiscard]] bool isSent(Field field, int k = 0) const;
    // Field k is empty or on its form (toolkit/FieldForms.h); a discount is on its form as
    // an entry of the window's list too.
    [[nodiscard]] bool onForm(Field field, int k = 0) const;

    // Reads a command line into this request (its mirror mark into `mirror`); on failure
    // leaves the request as it was and returns the reason.
    [[nodiscard]] std::optional<QString> ReadCommand(const QString& line, bool* mirror = nullptr);

Q_SIGNALS:
    // A field took a different text; k is its column (0 for the fields outside the grid).
    // ClearRequest and ReadCommand signal once, with Field::Origin and k = -1.
    void changed(kvx::Field field, int k);

private:
    PricingSegment& segment(qint16 k);
    void assign(QString& target, const QString& text, Field field, int k);
    PricingRequest m_request;
};

} // namespace kvx

Q_DECLARE_METATYPE(kvx::Field)
