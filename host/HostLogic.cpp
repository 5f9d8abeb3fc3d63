#include "HostLogic.h"

#include "AirportDirectory.h"
#include "toolkit/CityLookup.h"
#include "toolkit/CommandGrammar.h"
#include "FareDisplay.h"
#include "toolkit/OfficeProfile.h"

#include <QJsonArray>

namespace kvx {
namespace {

constexpr int LookupLimit = 50;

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

HostReply lookupReply(const QString& command)
{
    const QString text = lookupQueryText(command);
    QList<LookupEntry> entries;
    for (const Airport* airport : AirportDirectory::builtIn().search(text, LookupLimit))
        entries.append({airport->code, airport->name, airport->city, airport->country});
    return {QStringLiteral("encode"), renderLookupAnswer(entries), {{"text", text}}, {}};
}

} // namespace

HostLogic::HostLogic(QString officeId) : m_officeId(std::move(officeId)) {}

HostReply HostLogic::answer(const QString& command) const
{
    if (isProfileQuery(command))
        return {QStringLiteral("profile"), renderProfileAnswer(m_officeId), {}, {}};
    if (isPricingCommand(command))
        return pricingReply(command);
    if (isLookupQuery(command))
        return lookupReply(command);
    return {QStringLiteral("unknown"), InvalidFormatAnswer, {}, {}};
}

} // namespace kvx
