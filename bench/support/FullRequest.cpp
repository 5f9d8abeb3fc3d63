/*
 * Supplies one itinerary in the forms the benchmarks need: as a struct to compare results with, as
 * setter calls on a PricingInput, as keys to type and as assignments to named boxes. fullRequest()
 * builds the data once, and the other functions only convert the request they are given. A value
 * changed in the table therefore reaches them all.
 */
#include "FullRequest.h"

#include "toolkit/PricingInput.h"

namespace kvx::bench {

const PricingRequest& fullRequest()
{
    static const PricingRequest request = [] {
        struct Leg {
            const char *dest, *date, *air, *cls;
        };
        // A missing row would still compile: its null pointers become empty strings, leaving a leg
        // without values. One row too many does not compile.
        static constexpr Leg Legs[ColumnCount] = {
            {"LON", "01SEP", "BA", "C"}, {"FRA", "03SEP", "LH", "C"}, {"PAR", "05SEP", "AF", "Y"},
            {"AMS", "07SEP", "KL", "Y"}, {"BRU", "09SEP", "SN", "M"}, {"MAD", "11SEP", "IB", "M"},
            {"LIS", "13SEP", "TP", "Y"}, {"ROM", "15SEP", "AZ", "C"}, {"ATH", "17SEP", "A3", "Y"},
            {"IST", "19SEP", "TK", "C"}, {"CAI", "21SEP", "MS", "Y"},
        };
        PricingRequest r;
        r.origin = QStringLiteral("OSL");
        for (int k = 0; k < ColumnCount; ++k) {
            PricingSegment& s = r.segments[static_cast<std::size_t>(k)];
            s.dest = QLatin1String(Legs[k].dest);
            s.date = QLatin1String(Legs[k].date);
            s.air = QLatin1String(Legs[k].air);
            s.cls = QLatin1String(Legs[k].cls);
        }
        // Index 2 is the third leg, PAR. typingRuns() leaves indicators out, so a typed request
        // lacks this one.
        r.segments[2].ind = QStringLiteral("1B");
        r.sales = QStringLiteral("OSL");
        r.ticket = QStringLiteral("CPH");
        return r;
    }();
    return request;
}

void fill(PricingInput& input, const PricingRequest& request)
{
    input.SetOrigin(request.origin);
    for (qint16 k = 0; k < ColumnCount; ++k) {
        const PricingSegment& s = request.segments[static_cast<std::size_t>(k)];
        input.SetDestination(k, s.dest);
        input.SetIndicator(k, s.ind);
        input.SetDate(k, s.date);
        input.SetAirline(k, s.air);
        input.SetClass(k, s.cls);
        input.SetGlobalRouting(k, s.gr);
    }
    input.SetPointOfSale(request.sales);
    input.SetPointOfTicketing(request.ticket);
    input.SetDiscount(request.discount);
}

// Joins the values of a row without separators: the first run starts "osllonfra", the second
// "01sep03sep". Only the first box of a run is named, so the keys reach the later ones only if
// each value fills its box and the focus moves on by itself.
QList<TypingRun> typingRuns(const PricingRequest& request)
{
    QString chain = request.origin, dates, airlines, classes;
    for (const PricingSegment& s : request.segments) {
        chain += s.dest;
        dates += s.date;
        airlines += s.air;
        classes += s.cls;
    }
    return {{QStringLiteral("txtOrigin"), chain.toLower()},
            {QStringLiteral("txtDate(0)"), dates.toLower()},
            {QStringLiteral("txtAir(0)"), airlines.toLower()},
            {QStringLiteral("txtClass(0)"), classes.toLower()}};
}

QStringList assignments(const PricingRequest& request)
{
    QStringList list{QStringLiteral("txtOrigin=") + request.origin};
    // Writes one entry per column, counted from 0, such as "txtDest(0)=LON"; an empty field still
    // gives its entry, as in "txtInd(0)=".
    const auto row = [&](const char* name, QString PricingSegment::*field) {
        for (int k = 0; k < ColumnCount; ++k)
            list.append(QStringLiteral("%1(%2)=%3").arg(QLatin1String(name)).arg(k).arg(request.segments[k].*field));
    };
    row("txtDest", &PricingSegment::dest);
    row("txtInd", &PricingSegment::ind);
    row("txtDate", &PricingSegment::date);
    row("txtAir", &PricingSegment::air);
    row("txtClass", &PricingSegment::cls);
    row("txtGlobalRouting", &PricingSegment::gr);
    list << QStringLiteral("txtSales=") + request.sales << QStringLiteral("txtTicket=") + request.ticket
         << QStringLiteral("cboDisc=") + request.discount;
    return list;
}

} // namespace kvx::bench
