/*
 * Turns a parsed command into a fixed-width fare screen. renderFareDisplay() looks up the places
 * first and answers with a single error line if one is missing. Otherwise FareBuilder prints and
 * prices the legs in one pass, then takes the discount off their sum and adds the taxes. Amounts
 * stay in integer cents until money() formats them, and the finished lines are cut to the screen
 * width at the end.
 */
#include "FareDisplay.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace kvx {

namespace {

constexpr int ScreenWidth = 64;
constexpr QStringView Currency = u"NUC";
// Columns of an itinerary row after its number and two codes; the amounts of the summary
// end where the fare column ends.
constexpr int RowLeadWidth = 2 + 1 + 3 + 1 + 3 + 1;
constexpr int DateWidth = 5;
constexpr int AirWidth = 3;
constexpr int ClassWidth = 2;
constexpr int SegmentWidth = DateWidth + 1 + AirWidth + 1 + ClassWidth;
constexpr int KmWidth = 5;
constexpr int FareWidth = 9;
// 11 + 12 + 1 + 5 + 1 less the 3 letters of the currency gives 27, so a label, the currency and a
// 9-wide amount end at column 39, as the fare of an itinerary row does.
constexpr int AmountLabelWidth = RowLeadWidth + SegmentWidth + 1 + KmWidth + 1 - Currency.size();
constexpr double EarthRadiusKm = 6371.0;
// Behind an airline or class the leg takes from the flown leg before it.
constexpr QChar CarriedMark = u'*';
const QString CarriedNote = QStringLiteral("* NOT GIVEN - SAME AS THE LEG BEFORE");

// Amounts are whole cents so that the display is the same on every machine.
constexpr qint64 LegBaseCents = 2500;
constexpr qint64 CentsPerKm = 11;
constexpr qint64 TaxPerDepartureCents = 1200;
// 75 per thousand is 7.5 percent; the whole number keeps the tax in integer arithmetic and is
// divided by 10.0 only for the label.
constexpr qint64 TaxPerMille = 75;

struct ClassBand {
    const char16_t* letters;
    int percent;
};
// Classes outside these bands are economy at 100 percent.
constexpr ClassBand ClassBands[] = {{u"FAP", 300}, {u"CJDIZ", 200}};

struct Discount {
    const char16_t* code;
    int percent;
};
// Codes match as a whole, so ",U" and ",UP" are separate entries. The percentages all differ,
// which lets discountCents() call the applied one larger than every other known code.
constexpr Discount Discounts[] = {
    {u"IN", 90}, {u"CH", 25}, {u"ZZ", 20}, {u"ZS", 15}, {u"CD", 10}, {u",U", 5}, {u",UP", 8},
};

struct IndicatorMeaning {
    char16_t character;
    const char16_t* meaning;
};
constexpr IndicatorMeaning IndicatorMeanings[] = {
    {u'1', u"STOP"}, {u'2', u"SURFACE"}, {u'3', u"STOP+SURFACE"}, {u'B', u"FARE BREAK"}, {u'T', u"TURNAROUND"},
};

// Characters without a meaning are dropped and the others keep their order: "1B" gives "STOP FARE
// BREAK".
QString indicatorText(const QString& indicator)
{
    QStringList meanings;
    for (const QChar c : indicator.toUpper()) {
        for (const auto& entry : IndicatorMeanings) {
            if (c == QChar(entry.character))
                meanings << QString::fromUtf16(entry.meaning);
        }
    }
    return meanings.join(u' ');
}

int classPercent(const QString& bookingClass)
{
    const QString cls = bookingClass.trimmed().toUpper();
    for (const auto& band : ClassBands) {
        // Only a single letter can fall in a band; an empty or longer class ends up at 100
        // percent. The size test also guards cls[0].
        if (cls.size() == 1 && QString::fromUtf16(band.letters).contains(cls[0]))
            return band.percent;
    }
    return 100;
}

qint64 greatCircleKm(const Airport& from, const Airport& to)
{
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double dLat = (to.latitude - from.latitude) * toRadians;
    const double dLon = (to.longitude - from.longitude) * toRadians;
    const double a = std::pow(std::sin(dLat / 2), 2)
        + std::cos(from.latitude * toRadians) * std::cos(to.latitude * toRadians) * std::pow(std::sin(dLon / 2), 2);
    // The haversine formula, in whole kilometres. Rounding can push the root slightly above 1 for
    // points on opposite sides of the globe, where asin() would give NaN, hence the cap.
    return std::llround(2 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a))));
}

// Rounds half away from zero.
qint64 percentOf(qint64 cents, qint64 parts, qint64 whole)
{
    const qint64 scaled = cents * parts;
    // Integer division cuts toward zero, so half the divisor is added with the sign of the value:
    // 75 per thousand of 13500 cents is 1012500 / 1000, which becomes 1013 instead of 1012.
    return (scaled + (scaled >= 0 ? whole / 2 : -whole / 2)) / whole;
}

QString money(qint64 cents)
{
    // The sign is kept apart because the whole part of a small negative amount is 0 and would lose
    // it: -50 prints as -0.50.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 value = std::abs(cents);
    return QStringLiteral("%1%2.%3").arg(sign).arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'));
}

QString field(const QString& text, int width)
{
    // Cuts as well as pads, so that an overlong entry cannot shift the columns after it.
    return text.trimmed().toUpper().left(width).leftJustified(width);
}

QString amountLine(const QString& label, qint64 cents)
{
    return label.leftJustified(AmountLabelWidth, u' ', true) + Currency.toString() + money(cents).rightJustified(FareWidth);
}

// The airports belong to the directory. Either pointer is null for an unknown code, so
// renderFareDisplay() must return its error before render() dereferences them.
struct Leg {
    const Airport* from;
    const Airport* to;
    JourneyLeg journey;
};

class FareBuilder {
public:
    explicit FareBuilder(const ParsedCommand& command) : m_command(command) {}

    QStringList render(const QList<Leg>& legs)
    {
        QStringList lines{QStringLiteral("INFORMATIVE PRICING - FARES IN %1").arg(Currency)};
        QStringList places;
        if (!m_command.sales.trimmed().isEmpty())
            places << QStringLiteral("SOLD IN %1").arg(m_command.sales.trimmed().toUpper());
        if (!m_command.ticket.trimmed().isEmpty())
            places << QStringLiteral("TICKETED IN %1").arg(m_command.ticket.trimmed().toUpper());
        if (m_command.mirror)
            places << QStringLiteral("MIRROR RETURN");
        if (!places.isEmpty())
            lines << places.join(QStringLiteral("  "));
        // The left part is spelled out to match RowLeadWidth and SegmentWidth, 24 columns with the
        // blank after them; a change to those widths has to be repeated here.
        lines << QStringLiteral("NO FRM TO  DATE  AIR CL ") + QStringLiteral("KM").rightJustified(KmWidth) + u' '
                + QStringLiteral("FARE").rightJustified(FareWidth) + QStringLiteral("  AT DESTINATION");

        qint64 fare = 0;
        int departures = 0;
        bool carried = false;
        for (int i = 0; i < legs.size(); ++i) {
            const Leg& leg = legs[i];
            const qint64 km = greatCircleKm(*leg.from, *leg.to);
            QString row = QStringLiteral("%1 %2 %3 ").arg(i + 1, 2).arg(leg.from->code, leg.to->code);
            QString charge;
            const ParsedSegment& segment = leg.journey.segment;
            // A surface leg keeps its number and distance but adds neither fare nor departure tax.
            if (leg.journey.surface) {
                row += QStringLiteral("SURFACE").leftJustified(SegmentWidth) + u' ';
                charge = QStringLiteral("--");
            } else {
                const JourneyLeg& flown = leg.journey;
                // A leg of 1000 km costs 2500 + 11 * 1000 = 13500 cents, and in class C, at 200
                // percent, 27000.
                const qint64 legFare = percentOf(LegBaseCents + CentsPerKm * km, classPercent(flown.bookingClass()), 100);
                fare += legFare;
                ++departures;
                carried = carried || !flown.carriedAirline.isEmpty() || !flown.carriedClass.isEmpty();
                row += field(segment.date, DateWidth) + u' '
                    + field(marked(flown.airline(), flown.carriedAirline), AirWidth) + u' '
                    + field(marked(flown.bookingClass(), flown.carriedClass), ClassWidth) + u' ';
                charge = money(legFare);
            }
            row += QString::number(km).rightJustified(KmWidth) + u' ' + charge.rightJustified(FareWidth) + QStringLiteral("  ")
                + indicatorText(segment.ind);
            lines << row;
            if (!segment.gr.trimmed().isEmpty())
                lines << QStringLiteral("   GLOBAL ROUTING ") + segment.gr.trimmed().toUpper();
        }
        if (carried)
            lines << CarriedNote;

        lines << amountLine(QStringLiteral("FARE"), fare);
        // discountCents() appends its own lines, so it has to run between the FARE and TAXES
        // lines. The percentage tax falls on the discounted fare: one departure at 270.00 less 25
        // percent leaves 202.50, taxed 12.00 + 15.19, for a total of 229.69.
        const qint64 discount = discountCents(fare, lines);
        const qint64 net = fare - discount;
        const qint64 taxes = departures * TaxPerDepartureCents + percentOf(net, TaxPerMille, 1000);
        lines << amountLine(QStringLiteral("TAXES %1 X %2 + %3 PCT")
                                .arg(departures)
                                .arg(money(TaxPerDepartureCents))
                                .arg(TaxPerMille / 10.0),
                            taxes);
        lines << amountLine(QStringLiteral("TOTAL"), net + taxes);
        return lines;
    }

private:
    // An airline or class the leg carries over from the leg before it is marked.
    static QString marked(const QString& value, const QString& carried)
    {
        return carried.isEmpty() ? value : value + CarriedMark;
    }

    // Of several codes ("CH*ZZ*IN") the largest discount applies, once: its line comes
    // first, with the amount; then every other code of the command, in its order, with why
    // it was not applied.
    qint64 discountCents(qint64 fare, QStringList& lines) const
    {
        struct Code {
            QString text;
            const Discount* discount;   // null: no discount the session knows
        };
        QList<Code> codes;
        const Code* best = nullptr;
        for (const QString& part : m_command.discount.toUpper().split(u'*', Qt::SkipEmptyParts)) {
            const QString text = part.trimmed();
            const auto it = std::find_if(std::begin(Discounts), std::end(Discounts),
                                         [&](const Discount& d) { return text == QString::fromUtf16(d.code); });
            codes.append({text, it == std::end(Discounts) ? nullptr : it});
        }
        // Runs only once the list is complete, because best points into it and an append may move
        // the elements. Only a strictly larger percentage replaces best, so the first of a
        // repeated code is the one applied.
        for (const Code& code : std::as_const(codes)) {
            if (code.discount && (!best || code.discount->percent > best->discount->percent))
                best = &code;
        }
        const auto name = [](const Code& code) {
            return QStringLiteral("DISCOUNT %1 %2 PCT").arg(code.text).arg(code.discount->percent);
        };
        qint64 cents = 0;
        if (best) {
            cents = percentOf(fare, best->discount->percent, 100);
            lines << amountLine(name(*best), -cents);
        }
        for (const Code& code : std::as_const(codes)) {
            // Compared by address, so that a second copy of the applied code still gets its line.
            if (&code == best)
                continue;
            // The unknown case has to come first: past it the code has a discount, so best is set
            // and can be dereferenced.
            if (!code.discount)
                lines << QStringLiteral("DISCOUNT %1 UNKNOWN - NOT APPLIED").arg(code.text);
            else if (code.discount == best->discount)
                lines << name(code) + QStringLiteral(" GIVEN TWICE - APPLIED ONCE");
            else
                lines << name(code) + QStringLiteral(" - NOT APPLIED, %1 IS LARGER").arg(best->text);
        }
        return cents;
    }

    // Held by reference, so the command must outlive the builder.
    const ParsedCommand& m_command;
};

QString errorLine(const QString& reason)
{
    return (QStringLiteral("NO FARE: ") + reason).left(ScreenWidth);
}

} // namespace

QString renderFareDisplay(const ParsedCommand& command, const AirportDirectory& directory)
{
    if (command.origin.trimmed().isEmpty())
        return errorLine(QStringLiteral("NO ORIGIN"));
    if (command.segments.isEmpty())
        return errorLine(QStringLiteral("NO DESTINATION"));

    std::optional<QString> unknown;
    // Only the first failure is kept, so the order of the calls decides which place is reported:
    // those of the journey leg by leg, then the place of sale, then that of ticketing.
    const auto lookUp = [&](const QString& code) {
        const Airport* airport = directory.find(code.trimmed());
        if (!airport && !unknown)
            unknown = code.trimmed().isEmpty() ? QStringLiteral("(BLANK)") : code.trimmed().toUpper();
        return airport;
    };
    QList<Leg> legs;
    for (const JourneyLeg& leg : journey(command))
        legs.append({lookUp(leg.from), lookUp(leg.segment.dest), leg});
    for (const QString* code : {&command.sales, &command.ticket}) {
        // Looked up only to report an unknown code; a blank one is allowed here, while in the
        // journey it is an error.
        if (!code->trimmed().isEmpty())
            lookUp(*code);
    }
    if (unknown)
        return errorLine(QStringLiteral("UNKNOWN CITY ") + *unknown);

    QStringList lines = FareBuilder(command).render(legs);
    for (QString& line : lines) {
        // The cut comes before the trimming, since it may leave a blank at the new end of the
        // line.
        line.truncate(ScreenWidth);
        while (line.endsWith(u' '))
            line.chop(1);
    }
    return lines.join(u'\n');
}

} // namespace kvx
