#include "HostLogic.h"

#include "AirportDirectory.h"
#include "toolkit/CityLookup.h"
#include "toolkit/CommandGrammar.h"
#include "FareDisplay.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/ShownText.h"

#include <QJsonArray>

namespace kvx {
namespace {

constexpr int LookupLimit = 50;

// What the session answers to, for the reply to a command it does not know.
const QString KnownCommands = QStringLiteral(
    "THE SESSION ANSWERS:\n"
    "FQI...     INFORMATIVE PRICING, E.G. FQIOSL-LON01SEP+LHC\n"
    "DAC...     CITY AND AIRPORT LOOK-UP, E.G. DACOSLO\n"
    "JD*OFFICE  OFFICE PROFILE");

// A command quoted in a reply: shortened between two characters, and without control
// characters, which would steer a terminal that shows the reply.
QString quoted(const QString& command)
{
    constexpr qsizetype Shown = 20;
    const CutText cut = cutToCharacters(command, Shown);
    QString shown = cut.kept.toString();
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return u'\'' + shown + (cut.leftOut > 0 ? QStringLiteral("...'") : QStringLiteral("'"));
}

// The legs in travel order; the return legs of a mirror also tell whether they go on the
// ground, which no field of theirs shows.
QJsonObject pricingFields(const ParsedCommand& command)
{
    QJsonArray segments;
    for (const JourneyLeg& leg : journey(command)) {
        const ParsedSegment& segment = leg.segment;
        QJsonObject fields{{"dest", segment.dest}, {"ind", segment.ind}, {"date", segment.date},
                           {"air", segment.air}, {"class", segment.cls}, {"gr", segment.gr}};
        if (leg.returning)
            fields.insert("surface", leg.surface);
        segments.append(fields);
    }
    return {{"origin", command.origin}, {"segments", segments}, {"sales", command.sales},
            {"ticket", command.ticket}, {"discount", command.discount}, {"mirror", command.mirror}};
}

HostReply pricingReply(const QString& command)
{
    QString error;
    if (const std::optional<ParsedCommand> parsed = parseCommand(command, &error))
        return {QStringLiteral("pricing"), renderFareDisplay(*parsed, AirportDirectory::builtIn()), pricingFields(*parsed), {}};
    return {QStringLiteral("pricing"), InvalidFormatAnswer + QStringLiteral(" - ") + error, {}, error};
}

// At most LookupLimit entries, the best first; when more match, the count line says how
// many ("ENTRIES: 50 OF 212 SHOWN"), a form the host profile's count pattern takes.
HostReply lookupReply(const QString& command)
{
    const QString text = lookupQueryText(command);
    const AirportDirectory& directory = AirportDirectory::builtIn();
    const QList<const Airport*> found = directory.search(text, int(directory.size()));
    QList<LookupEntry> entries;
    for (const Airport* airport : found.first(std::min<qsizetype>(found.size(), LookupLimit)))
        entries.append({airport->code, airport->name, airport->city, airport->country});
    QString answer = renderLookupAnswer(entries);
    if (found.size() > entries.size())
        answer.insert(answer.indexOf(u'\n'), QStringLiteral(" OF %1 SHOWN").arg(found.size()));
    return {QStringLiteral("encode"), answer, {{"text", text}}, {}};
}

HostReply unknownReply(const QString& command)
{
    const QString line = command.trimmed();
    const QString what = line.isEmpty() ? QStringLiteral("no command") : QStringLiteral("unknown command ") + quoted(line);
    return {QStringLiteral("unknown"), InvalidFormatAnswer + QStringLiteral(" - ") + what + u'\n' + KnownCommands, {}, {}};
}

} // namespace

QString inCapitals(QString command)
{
    for (QChar& c : command) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return command;
}

HostLogic::HostLogic(QString officeId) : m_officeId(std::move(officeId)) {}

HostReply HostLogic::answer(const QString& received) const
{
    const QString command = inCapitals(received);
    if (isProfileQuery(command))
        return {QStringLiteral("profile"), renderProfileAnswer(m_officeId), {}, {}};
    if (isPricingCommand(command))
        return pricingReply(command);
    if (isLookupQuery(command))
        return lookupReply(command);
    return unknownReply(command);
}

} // namespace kvx
