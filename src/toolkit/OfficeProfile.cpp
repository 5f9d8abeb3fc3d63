/*
 * Holds both ends of the office-profile exchange. On the asking side OfficeProfile takes the query
 * and the reading rules from a HostProfile, and ParseResponse() turns the answer into a
 * ProfileRecord or throws through refuse(). On the answering side isProfileQuery() recognises the
 * query and renderProfileAnswer() writes the reply.
 */
#include "toolkit/OfficeProfile.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostProfile.h"
#include "toolkit/ShownText.h"

#include <algorithm>

namespace kvx {
namespace {

const QString Query = QStringLiteral("JD*OFFICE");
const QString Heading = QStringLiteral("OFFICE PROFILE");
const QString OfficeIdLabel = QStringLiteral("OFFICE ID");

[[noreturn]] void refuse(const QString& reason)
{
    // The sentence around the reason ends with a full stop, so reasons are passed without one.
    throw ComponentError(err::SessionFailure, QStringLiteral("The office profile answer is not usable: %1.").arg(reason));
}

} // namespace

// Checked by hand: the window would load the regular-expression engine for this one test
// at start-up.
bool isOfficeId(QStringView id)
{
    const auto letter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const auto letterOrDigit = [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); };
    // The length test comes first because begin() + 3 is valid only from three characters on.
    // "ABC" and "ABC12" pass; "AB1" and "abc" do not.
    return id.size() >= 3 && std::all_of(id.begin(), id.begin() + 3, letter)
        && std::all_of(id.begin() + 3, id.end(), letterOrDigit);
}

QVariant ProfileRecord::Item(const QVariant& key) const
{
    const auto found = m_fields.constFind(key.toString());
    return found == m_fields.constEnd() ? QVariant() : QVariant(*found);
}

void ProfileRecord::setItem(const QString& key, const QString& value) { m_fields.insert(key, value); }

// Only a reference is kept: the host profile must outlive this object.
OfficeProfile::OfficeProfile(const HostProfile& host) : m_host(host) {}

OfficeProfile::OfficeProfile() : OfficeProfile(HostProfile::builtIn()) {}

QString OfficeProfile::BuildQuery(const ProfileRecord&) const { return m_host.officeQuery(); }

bool isProfileQuery(const QString& line) { return line.trimmed() == Query; }

QString renderProfileAnswer(const QString& officeId)
{
    return QStringList{Heading,
                       OfficeIdLabel + QStringLiteral(": ") + officeId,
                       QStringLiteral("AGENCY: KVX STAND-IN AGENCY"),
                       QStringLiteral("CITY: ") + officeId.left(3),
                       QStringLiteral("TERMINAL: KVX-HOST")}
        .join(QLatin1Char('\n'));
}

ProfileRecord OfficeProfile::ParseResponse(const QString& response) const
{
    // Looked for first, so that a refusal is reported in the host's words and not as a missing
    // office.
    if (const std::optional<QString> refusal = m_host.refusalIn(response))
        refuse(QStringLiteral("the host refused the query: \"%1\"").arg(quotedExcerpt(*refusal)));
    QString why;
    const std::optional<QString> office = m_host.officeIn(response, why);
    if (!office)
        refuse(why);
    // The first three letters become the default point of sale.
    if (!isOfficeId(*office))
        refuse(QStringLiteral("the office identifier \"%1\" is not three letters A-Z followed by letters or digits")
                   .arg(quotedExcerpt(*office)));

    ProfileRecord record;
    for (const QString& line : answerLines(response)) {
        // The first colon splits the line, so "TIME: 10:30" is kept as "10:30" under "TIME". Lines
        // without a colon or with nothing before it are skipped, and a repeated label keeps its
        // last value.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            record.setItem(line.first(colon).trimmed(), line.sliced(colon + 1).trimmed());
    }
    // Stored last, so no line of the answer can replace the checked identifier.
    record.setItem(OfficeIdKey, *office);
    return record;
}

ProfileGlobals& ProfileGlobals::instance()
{
    static ProfileGlobals globals;
    return globals;
}

// An invalid variant, as Item() gives for an unknown key, becomes an empty text.
QString ProfileGlobals::FieldText(const QVariant& field) const { return field.toString(); }

} // namespace kvx
