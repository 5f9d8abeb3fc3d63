#include "toolkit/CommandGrammar.h"

#include "toolkit/FieldForms.h"

#include <algorithm>

namespace kvx {

namespace {

const QString Prefix = QStringLiteral("FQI");
constexpr int CodeWidth = forms::CodeLength;
constexpr int DateWidth = forms::DateLength;

// Every field of the line stands behind a mark that fixes how many characters follow it,
// so a field is read by its place alone, whatever characters it holds.
constexpr int ToLineEnd = -1;
struct Mark {
    QStringView text;
    int width;   // the characters after the mark; ToLineEnd: the rest of the line
};

constexpr Mark DatedLegMark{u"-", CodeWidth + DateWidth};   // destination and date
constexpr Mark OpenLegMark{u"=", CodeWidth};               // destination of a leg without a date
constexpr Mark ShortIndicatorMark{u".", 1};
constexpr Mark IndicatorMark{u":", 2};
constexpr Mark CarrierMark{u"+", 2 + 1};   // airline and class
constexpr Mark AirlineMark{u"/A", 2};
constexpr Mark ClassMark{u"/C", 1};
constexpr Mark RoutingMark{u"/G", 2};
constexpr Mark MirrorMark{u"/R", 0};
constexpr Mark SalesMark{u"/S", CodeWidth};
constexpr Mark TicketMark{u"/T", CodeWidth};
constexpr Mark DiscountMark{u"/D", ToLineEnd};

struct DiscountChoice {
    QStringView caption;
    QStringView code;
    bool fareOption = false;
};

// The window's discount list, in its order. The two fare options map to the codes the
// window sends for them, so a caption and its code give the same command.
constexpr DiscountChoice DiscountChoices[] = {
    {u"(none)", u""},
    {u"IN - Infant", u"IN"},
    {u"CH - Child", u"CH"},
    {u"ZZ - Youth", u"ZZ"},
    {u"ZS - Student", u"ZS"},
    {u"CD - Senior Citizen", u"CD"},
    {u"U - Korvales", u",U", true},
    {u"UP - Korvales incl public", u",UP", true},
};

struct FieldRule {
    const char* name;
    const char* expected;
    bool (*valid)(QStringView);
};

const FieldRule DestRule{"destination", "three letters, e.g. LON", forms::isCityCode};
const FieldRule IndicatorRule{"indicator", "1, 2, 3, B or T, or 1, 2 or 3 and then B or T, e.g. 1B", forms::isIndicator};
const FieldRule DateRule{"date", "a day of the month and the month, e.g. 01SEP", forms::isDate};
const FieldRule AirlineRule{"airline", "two letters or digits, e.g. LH or U2", forms::isAirline};
const FieldRule ClassRule{"class", "one letter, e.g. C", forms::isClass};
const FieldRule RoutingRule{"global routing", "two letters, e.g. EH", forms::isRouting};
const FieldRule OriginRule{"origin", "three letters, e.g. OSL", forms::isCityCode};
const FieldRule SalesRule{"point of sale", "three letters, e.g. OSL", forms::isCityCode};
const FieldRule TicketRule{"point of ticketing", "three letters, e.g. CPH", forms::isCityCode};
const FieldRule DiscountRule{"discount", "codes of two or more letters and digits separated by *, e.g. CH*ZZ, or ,U", forms::isDiscountCode};

// A field behind its mark; an empty field is left out, mark and all. The pieces go
// straight into the line, without a temporary string for each.
void appendField(QString& out, const Mark& mark, const QString& value)
{
    if (!value.isEmpty())
        out.append(mark.text).append(value);
}

void appendLeg(QString& out, const PricingSegment& leg)
{
    if (leg.date.isEmpty())
        out.append(OpenLegMark.text).append(leg.dest);
    else
        out.append(DatedLegMark.text).append(leg.dest).append(leg.date);
    appendField(out, leg.ind.size() == ShortIndicatorMark.width ? ShortIndicatorMark : IndicatorMark, leg.ind);
    if (!leg.air.isEmpty() && !leg.cls.isEmpty()) {
        out.append(CarrierMark.text).append(leg.air).append(leg.cls);
    } else {
        appendField(out, AirlineMark, leg.air);
        appendField(out, ClassMark, leg.cls);
    }
    appendField(out, RoutingMark, leg.gr);
}

// Reads the line field by field: a mark, then as many characters as the mark takes. The
// content of each field is checked after it has been cut out, so a bad field is named
// as what it is and never shifts the fields after it.
class Parser {
public:
    bool parse(QStringView line)
    {
        line = line.trimmed();
        if (!line.startsWith(Prefix))
            return fail(QStringLiteral("not a pricing command: it must start with %1").arg(Prefix));
        m_rest = line.mid(Prefix.size());
        if (m_rest.isEmpty() || m_rest.startsWith(DatedLegMark.text) || m_rest.startsWith(OpenLegMark.text))
            return fail(QStringLiteral("no origin after %1").arg(Prefix));
        if (!take(command.origin, cut(CodeWidth), OriginRule, QString()))
            return false;

        while (!m_rest.isEmpty()) {
            const Reader* reader = readerAt(m_rest);
            if (!reader)
                return fail(QStringLiteral("unexpected %1 after %2").arg(quoted(m_rest), m_last));
            m_rest = m_rest.mid(reader->mark.text.size());
            if (!(this->*reader->read)(cut(reader->mark.width), reader->mark))
                return false;
        }
        if (command.segments.isEmpty())
            return fail(QStringLiteral("no destination"));
        // A leg on the ground has no date, airline, class or routing of its own: the window
        // never sends one, and the host takes none.
        for (qsizetype i = 1; i < command.segments.size(); ++i) {
            const ParsedSegment& before = command.segments[i - 1];
            if (leavesBySurface(before.ind) && !surfaceLegIsBare(command.segments[i], before))
                return false;
        }
        return true;
    }

    ParsedCommand command;
    QString error;

private:
    struct Reader {
        const Mark& mark;
        bool (Parser::*read)(QStringView body, const Mark& mark);
    };
    static const Reader Readers[];

    // The reader of the field whose mark starts `text`; null when no mark does.
    static const Reader* readerAt(QStringView text);

    // The next `width` characters, or fewer where the line ends.
    QStringView cut(int width)
    {
        const QStringView body = width == ToLineEnd ? m_rest : m_rest.left(width);
        m_rest = m_rest.mid(body.size());
        return body;
    }

    // Text of the line for a reason, shortened. A field's width or the shortening may cut
    // a character of two UTF-16 units in half; a half is shown as U+FFFD, so that the
    // reason stays text that crosses the session link unchanged.
    static QString quoted(QStringView text)
    {
        constexpr qsizetype Shown = 16;
        QString shown = text.left(Shown).toString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const bool pairs = i + 1 < shown.size() && shown[i].isHighSurrogate() && shown[i + 1].isLowSurrogate();
            if (pairs)
                ++i;
            else if (shown[i].isSurrogate())
                shown[i] = QChar::ReplacementCharacter;
        }
        if (text.size() > Shown)
            shown += QStringLiteral("...");
        return u'\'' + shown + u'\'';
    }

    bool fail(const QString& reason)
    {
        error = reason;
        return false;
    }

    // True when the surface leg `leg`, after `before`, holds nothing but its destination;
    // otherwise fails with what it holds.
    bool surfaceLegIsBare(const ParsedSegment& leg, const ParsedSegment& before)
    {
        QStringList carried;
        const std::pair<const FieldRule&, const QString&> fields[] = {
            {DateRule, leg.date}, {AirlineRule, leg.air}, {ClassRule, leg.cls}, {RoutingRule, leg.gr}};
        for (const auto& [rule, value] : fields) {
            if (!value.isEmpty())
                carried << QLatin1String(rule.name) + u' ' + value;
        }
        if (carried.isEmpty())
            return true;
        return fail(QStringLiteral("the surface leg to %1 carries %2 (after indicator %3 at %4 the leg goes on the "
                                   "ground: no date, airline, class or global routing of its own)")
                        .arg(leg.dest, carried.join(QStringLiteral(", ")), before.ind, before.dest));
    }

    // Whether `c` begins a field's mark.
    static bool beginsMark(QChar c);
    // Whether `text` begins with a mark and what that mark's field begins with (a letter or
    // digit; nothing after /R). A field read by its place that holds such text was most
    // likely cut short by the next field, and the reason says so.
    static bool beginsField(QStringView text);
    // The text from `at` in `body` on, and the first characters after `body` on the line:
    // enough to tell the field that follows.
    QString from(QStringView body, qsizetype at) const
    {
        constexpr qsizetype Lookahead = 8;
        return body.mid(at).toString() + m_rest.left(Lookahead).toString();
    }

    QString where() const { return QStringLiteral(" in segment %1").arg(command.segments.size()); }

    bool take(QString& target, QStringView value, const FieldRule& rule, const QString& place)
    {
        if (!target.isEmpty())
            return fail(QStringLiteral("%1 given twice%2").arg(QLatin1String(rule.name), place));
        if (!rule.valid(value)) {
            return fail(QStringLiteral("bad %1 %2%3 (%4)")
                            .arg(QLatin1String(rule.name), quoted(value), place, QLatin1String(rule.expected)));
        }
        target = value.toString();
        m_last = QStringLiteral("the %1%2").arg(QLatin1String(rule.name), place);
        return true;
    }

    bool legField(QString ParsedSegment::*member, QStringView value, const FieldRule& rule)
    {
        if (!m_legOpen)
            return fail(QStringLiteral("%1 %2 without a destination").arg(QLatin1String(rule.name), quoted(value)));
        return take(command.segments.last().*member, value, rule, where());
    }

    bool leg(QStringView body, const Mark& mark)
    {
        const QStringView dest = body.left(CodeWidth);
        if (!m_legsEndedBy.isEmpty())
            return fail(QStringLiteral("destination %1 after %2").arg(quoted(dest), m_legsEndedBy));
        if (command.segments.size() == ColumnCount)
            return fail(QStringLiteral("more than %1 destinations").arg(ColumnCount));
        command.segments.append(ParsedSegment{});
        m_legOpen = true;
        if (!legField(&ParsedSegment::dest, dest, DestRule))
            return false;
        if (&mark == &OpenLegMark)
            return true;
        // A mark before a date, as in -LON/01SEP: a slip of a line typed by hand.
        const QStringView date = body.mid(CodeWidth);
        if (const QString meant = from(date, 1).left(DateWidth);
            !date.isEmpty() && beginsMark(date[0]) && forms::isDate(meant)) {
            return fail(QStringLiteral("bad date %1%2: the date follows the destination with no mark between, as in "
                                       "-%3%4")
                            .arg(quoted(date), where(), dest, meant));
        }
        return legField(&ParsedSegment::date, date, DateRule);
    }

    // An indicator of two characters goes behind ':', one of one character behind '.'.
    bool indicator(QStringView body, const Mark& mark)
    {
        if (&mark == &ShortIndicatorMark && !body.isEmpty() && !m_rest.isEmpty() && !beginsMark(m_rest[0])) {
            const QString both = body.toString() + m_rest[0];
            if (m_legOpen && forms::isIndicator(both)) {
                return fail(QStringLiteral("indicator %1%2 behind '.': two characters go behind ':', as in :%3")
                                .arg(quoted(both), where(), both));
            }
            return legField(&ParsedSegment::ind, both, IndicatorRule);
        }
        if (&mark == &IndicatorMark && !body.isEmpty() && forms::isIndicator(body.left(1))
            && (body.size() == 1 || beginsField(from(body, 1))) && m_legOpen) {
            return fail(QStringLiteral("indicator %1%2 behind ':': one character goes behind '.', as in .%3")
                            .arg(quoted(body.left(1)), where(), body.left(1)));
        }
        return legField(&ParsedSegment::ind, body, IndicatorRule);
    }

    // '+' takes an airline and its class; an airline alone goes behind /A.
    bool carrier(QStringView body, const Mark&)
    {
        const QStringView airline = body.left(2);
        if (m_legOpen && forms::isAirline(airline) && (body.size() == 2 || beginsField(from(body, 2)))) {
            return fail(QStringLiteral("airline %1%2 without a class: '+' takes an airline and a class, as in +%3C; "
                                       "an airline alone goes behind /A, as in /A%3")
                            .arg(quoted(airline), where(), airline));
        }
        return legField(&ParsedSegment::air, airline, AirlineRule) && legField(&ParsedSegment::cls, body.mid(2), ClassRule);
    }
    bool airline(QStringView body, const Mark&) { return legField(&ParsedSegment::air, body, AirlineRule); }
    bool bookingClass(QStringView body, const Mark&) { return legField(&ParsedSegment::cls, body, ClassRule); }
    bool routing(QStringView body, const Mark&) { return legField(&ParsedSegment::gr, body, RoutingRule); }

    // The legs end at the mirror mark or the first option.
    void endLegs(const Mark& mark)
    {
        if (m_legsEndedBy.isEmpty())
            m_legsEndedBy = mark.text.toString();
        m_legOpen = false;
    }

    bool mirror(QStringView, const Mark& mark)
    {
        if (!m_legsEndedBy.isEmpty())
            return fail(QStringLiteral("%1 out of place").arg(mark.text));
        endLegs(mark);
        command.mirror = true;
        m_last = mark.text.toString();
        return true;
    }

    bool option(QString& target, QStringView value, const FieldRule& rule, const Mark& mark)
    {
        endLegs(mark);
        return take(target, value, rule, QString());
    }
    bool sales(QStringView body, const Mark& mark) { return option(command.sales, body, SalesRule, mark); }
    bool ticket(QStringView body, const Mark& mark) { return option(command.ticket, body, TicketRule, mark); }
    // The discount takes the rest of the line, so anything after it would be read as codes.
    bool discount(QStringView body, const Mark& mark)
    {
        const qsizetype at = body.indexOf(u'/');
        if (at > 0 && beginsField(body.mid(at))) {
            return fail(QStringLiteral("the discount must come last: %1 follows the discount %2")
                            .arg(quoted(body.mid(at)), quoted(body.left(at))));
        }
        return option(command.discount, body, DiscountRule, mark);
    }

    QStringView m_rest;
    QString m_last;          // what was read last, for a reason about what follows it
    QString m_legsEndedBy;   // the mark after which no leg may follow
    bool m_legOpen = false;
};

const Parser::Reader Parser::Readers[] = {
    {DatedLegMark, &Parser::leg},         {OpenLegMark, &Parser::leg},         {ShortIndicatorMark, &Parser::indicator},
    {IndicatorMark, &Parser::indicator},  {CarrierMark, &Parser::carrier},     {AirlineMark, &Parser::airline},
    {ClassMark, &Parser::bookingClass},   {RoutingMark, &Parser::routing},     {MirrorMark, &Parser::mirror},
    {SalesMark, &Parser::sales},          {TicketMark, &Parser::ticket},       {DiscountMark, &Parser::discount},
};

const Parser::Reader* Parser::readerAt(QStringView text)
{
    const auto it = std::find_if(std::begin(Readers), std::end(Readers),
                                 [&](const Reader& r) { return text.startsWith(r.mark.text); });
    return it == std::end(Readers) ? nullptr : it;
}

bool Parser::beginsMark(QChar c)
{
    return std::any_of(std::begin(Readers), std::end(Readers), [c](const Reader& r) { return r.mark.text[0] == c; });
}

bool Parser::beginsField(QStringView text)
{
    const Reader* reader = readerAt(text);
    if (!reader)
        return false;
    const QStringView field = text.mid(reader->mark.text.size());
    if (reader->mark.width == 0)
        return field.isEmpty() || beginsMark(field[0]);
    return !field.isEmpty() && (forms::isCapital(field[0]) || forms::isDigit(field[0]) || field[0] == u',');
}

} // namespace

QStringList discountCaptions()
{
    QStringList captions;
    for (const auto& choice : DiscountChoices)
        captions.append(choice.caption.toString());
    return captions;
}

QString fareOptionCode(const QString& discount)
{
    for (const auto& choice : DiscountChoices) {
        if (choice.fareOption && discount == choice.caption)
            return choice.code.toString();
    }
    return {};
}

QString discountCode(const QString& discount)
{
    for (const auto& choice : DiscountChoices) {
        if (discount == choice.caption)
            return choice.code.toString();
    }
    return discount;
}

QString renderCommand(const PricingRequest& request, bool mirror)
{
    // The itinerary ends at the first empty destination: later columns hold only what is
    // left in closed boxes.
    int legs = 0;
    while (legs < ColumnCount && !request.segments[legs].dest.isEmpty())
        ++legs;

    QString out;
    out.reserve(256);
    out.append(Prefix).append(request.origin);
    for (int k = 0; k < legs; ++k) {
        // What stands in closed boxes stays there, unsent: a surface leg's date, airline,
        // class and routing, and everything of a destination that is not whole yet (which
        // OK refuses anyway).
        const PricingSegment& segment = request.segments[k];
        if (segmentSent(request, k))
            appendLeg(out, segment);
        else
            appendLeg(out, {segment.dest, destComplete(request, k) ? segment.ind : QString(), {}, {}, {}, {}});
    }
    // The host works out the way back from the outbound legs (journey()).
    if (mirror)
        out.append(MirrorMark.text);
    appendField(out, SalesMark, request.sales);
    appendField(out, TicketMark, request.ticket);
    appendField(out, DiscountMark, discountCode(request.discount));
    return out;
}

bool isPricingCommand(const QString& line)
{
    return QStringView(line).trimmed().startsWith(Prefix);
}

std::optional<ParsedCommand> parseCommand(const QString& line, QString* error)
{
    Parser parser;
    if (parser.parse(line))
        return parser.command;
    if (error)
        *error = parser.error;
    return std::nullopt;
}

QList<JourneyLeg> journey(const ParsedCommand& command)
{
    QList<JourneyLeg> legs;
    QString from = command.origin;
    QString airline, bookingClass;   // of the last flown leg; a leg on the ground has neither
    for (qsizetype i = 0; i < command.segments.size(); ++i) {
        const ParsedSegment& segment = command.segments[i];
        JourneyLeg leg{from, segment, i > 0 && leavesBySurface(command.segments[i - 1].ind), false};
        if (!leg.surface) {
            if (segment.air.isEmpty())
                leg.carriedAirline = airline;
            if (segment.cls.isEmpty())
                leg.carriedClass = bookingClass;
            airline = leg.airline();
            bookingClass = leg.bookingClass();
        }
        legs.append(leg);
        from = segment.dest;
    }
    if (command.mirror) {
        for (qsizetype k = command.segments.size() - 1; k >= 0; --k) {
            const JourneyLeg outbound = legs[k];
            legs.append({outbound.segment.dest,
                         {outbound.from, {}, {}, outbound.segment.air, outbound.segment.cls, {}},
                         outbound.surface,
                         true,
                         outbound.carriedAirline,
                         outbound.carriedClass});
        }
    }
    return legs;
}

} // namespace kvx
