#include "toolkit/CommandGrammar.h"

#include <algorithm>

namespace kvx {

namespace {

const QString Prefix = QStringLiteral("FQI");

constexpr QChar LegMark = u'-';
constexpr QChar IndicatorMark = u'.';
constexpr QChar FieldMark = u'/';
constexpr QChar AirlineTag = u'A';
constexpr QChar ClassTag = u'C';
constexpr QChar RoutingTag = u'G';
constexpr QChar ReturnTag = u'R';
constexpr QChar SalesTag = u'S';
constexpr QChar TicketTag = u'T';
constexpr QChar DiscountTag = u'D';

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

bool isLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isCode(QStringView s) { return s.size() == 3 && std::all_of(s.begin(), s.end(), isLetter); }
bool isIndicator(QStringView s)
{
    return (s.size() == 1 || s.size() == 2)
        && std::all_of(s.begin(), s.end(), [](QChar c) { return QStringView(u"123BT").contains(c); });
}
bool isDate(QStringView s)
{
    return s.size() == 5 && isDigit(s[0]) && isDigit(s[1]) && isLetter(s[2]) && isLetter(s[3]) && isLetter(s[4]);
}
bool isAirline(QStringView s)
{
    return s.size() == 2 && std::all_of(s.begin(), s.end(), [](QChar c) { return isLetter(c) || isDigit(c); });
}
bool isClass(QStringView s) { return s.size() == 1 && isLetter(s[0]); }
bool isRouting(QStringView s) { return s.size() == 2 && isLetter(s[0]) && isLetter(s[1]); }
bool isDiscount(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return isLetter(c) || isDigit(c) || c == u'*' || c == u',';
    });
}

struct FieldRule {
    const char* name;
    const char* expected;
    bool (*valid)(QStringView);
};

const FieldRule DestRule{"destination", "three letters, e.g. LON", isCode};
const FieldRule IndicatorRule{"indicator", "one or two of 1, 2, 3, B, T, e.g. 1B", isIndicator};
const FieldRule DateRule{"date", "two digits and three letters, e.g. 01SEP", isDate};
const FieldRule AirlineRule{"airline", "two letters or digits, e.g. LH", isAirline};
const FieldRule ClassRule{"class", "one letter, e.g. C", isClass};
const FieldRule RoutingRule{"global routing", "two letters, e.g. EH", isRouting};
const FieldRule OriginRule{"origin", "three letters, e.g. OSL", isCode};
const FieldRule SalesRule{"point of sale", "three letters, e.g. OSL", isCode};
const FieldRule TicketRule{"point of ticketing", "three letters, e.g. CPH", isCode};
const FieldRule DiscountRule{"discount", "codes of letters and digits separated by *, e.g. CH*ZZ, or ,U", isDiscount};

QString tag(QChar letter) { return QString(FieldMark) + letter; }

// A field after its mark; an empty field is left out, mark and all. The pieces go straight
// into the line, without a temporary string for each.
void appendField(QString& out, QChar mark, const QString& value)
{
    if (!value.isEmpty())
        out.append(mark).append(value);
}

void appendTagged(QString& out, QChar tagLetter, const QString& value)
{
    if (!value.isEmpty())
        out.append(FieldMark).append(tagLetter).append(value);
}

void appendLeg(QString& out, const QString& dest, const PricingSegment& leg)
{
    out.append(LegMark).append(dest);
    appendField(out, IndicatorMark, leg.ind);
    appendField(out, FieldMark, leg.date);
    appendTagged(out, AirlineTag, leg.air);
    appendTagged(out, ClassTag, leg.cls);
    appendTagged(out, RoutingTag, leg.gr);
}

// Walks the line piece by piece; each piece starts with a mark ('-', '.', '/') and runs
// to the next one. The discount is cut off first, since it runs to the end of the line.
class Parser {
public:
    bool parse(QStringView line)
    {
        line = line.trimmed();
        if (!line.startsWith(Prefix))
            return fail(QStringLiteral("not a pricing command: it must start with %1").arg(Prefix));
        line = line.mid(Prefix.size());

        const QString discountTag = tag(DiscountTag);
        const qsizetype discountAt = line.indexOf(discountTag);
        if (discountAt >= 0) {
            if (!take(command.discount, line.mid(discountAt + discountTag.size()), DiscountRule, QString()))
                return false;
            line = line.left(discountAt);
        }

        const qsizetype originEnd = nextMark(line, 0);
        if (originEnd == 0)
            return fail(QStringLiteral("no origin after %1").arg(Prefix));
        if (!take(command.origin, line.left(originEnd), OriginRule, QString()))
            return false;

        for (qsizetype at = originEnd; at < line.size();) {
            const qsizetype end = nextMark(line, at + 1);
            if (!piece(line[at], line.mid(at + 1, end - at - 1)))
                return false;
            at = end;
        }
        if (m_outbound == 0)
            return fail(QStringLiteral("no destination"));
        return true;
    }

    ParsedCommand command;
    QString error;

private:
    enum class Phase { Outbound, Return, Options };

    static qsizetype nextMark(QStringView line, qsizetype from)
    {
        for (qsizetype i = from; i < line.size(); ++i) {
            if (line[i] == LegMark || line[i] == IndicatorMark || line[i] == FieldMark)
                return i;
        }
        return line.size();
    }

    static QString quoted(QStringView text)
    {
        constexpr qsizetype Shown = 16;
        QString shown = text.left(Shown).toString();
        if (text.size() > Shown)
            shown += QStringLiteral("...");
        return u'\'' + shown + u'\'';
    }

    bool fail(const QString& reason)
    {
        error = reason;
        return false;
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
        return true;
    }

    bool legField(QString ParsedSegment::*member, QStringView value, const FieldRule& rule)
    {
        if (!m_legOpen)
            return fail(QStringLiteral("%1 %2 without a destination").arg(QLatin1String(rule.name), quoted(value)));
        return take(command.segments.last().*member, value, rule, where());
    }

    bool leg(QStringView dest)
    {
        if (m_phase == Phase::Options)
            return fail(QStringLiteral("destination %1 after the options").arg(quoted(dest)));
        int& count = m_phase == Phase::Outbound ? m_outbound : m_return;
        if (count == ColumnCount) {
            return fail(QStringLiteral("more than %1 %2").arg(ColumnCount).arg(
                m_phase == Phase::Outbound ? QStringLiteral("destinations") : QStringLiteral("return legs")));
        }
        ++count;
        command.segments.append(ParsedSegment{});
        m_legOpen = true;
        return legField(&ParsedSegment::dest, dest, DestRule);
    }

    bool option(QString& target, QStringView value, const FieldRule& rule)
    {
        m_phase = Phase::Options;
        m_legOpen = false;
        return take(target, value, rule, QString());
    }

    bool piece(QChar mark, QStringView body)
    {
        if (mark == LegMark)
            return leg(body);
        if (mark == IndicatorMark)
            return legField(&ParsedSegment::ind, body, IndicatorRule);
        if (body.isEmpty())
            return fail(QStringLiteral("empty field after %1").arg(FieldMark));
        if (isDigit(body[0]))
            return legField(&ParsedSegment::date, body, DateRule);

        const QChar letter = body[0];
        const QStringView value = body.mid(1);
        if (letter == AirlineTag)
            return legField(&ParsedSegment::air, value, AirlineRule);
        if (letter == ClassTag)
            return legField(&ParsedSegment::cls, value, ClassRule);
        if (letter == RoutingTag)
            return legField(&ParsedSegment::gr, value, RoutingRule);
        if (letter == SalesTag)
            return option(command.sales, value, SalesRule);
        if (letter == TicketTag)
            return option(command.ticket, value, TicketRule);
        if (letter == ReturnTag && value.isEmpty()) {
            if (m_phase != Phase::Outbound)
                return fail(QStringLiteral("%1 out of place").arg(tag(ReturnTag)));
            m_phase = Phase::Return;
            m_legOpen = false;
            command.mirror = true;
            return true;
        }
        return fail(QStringLiteral("unknown field %1").arg(quoted(FieldMark + body.toString())));
    }

    Phase m_phase = Phase::Outbound;
    bool m_legOpen = false;
    int m_outbound = 0;
    int m_return = 0;
};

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
    for (int k = 0; k < legs; ++k)
        appendLeg(out, request.segments[k].dest, request.segments[k]);

    if (mirror) {
        out.append(FieldMark).append(ReturnTag);
        // Back through the same points; each return leg flies as its outbound leg did and
        // is priced open, so it has no date.
        for (int k = legs - 1; k >= 0; --k) {
            const PricingSegment& outbound = request.segments[k];
            appendLeg(out, k == 0 ? request.origin : request.segments[k - 1].dest,
                      {{}, {}, {}, outbound.air, outbound.cls, {}});
        }
    }

    appendTagged(out, SalesTag, request.sales);
    appendTagged(out, TicketTag, request.ticket);
    appendTagged(out, DiscountTag, discountCode(request.discount));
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

} // namespace kvx
