/*
 * Builds city look-up queries and converts look-up answers between entries and text. Rendering
 * writes a count line followed by one tab-separated line per entry; parsing takes its patterns
 * from a HostProfile, the built-in one unless the caller passes another. Parsing checks for a
 * refusal first, then the count, then each entry, and an unusable answer leaves as a
 * ComponentError instead of a partial list.
 */
#include "toolkit/CityLookup.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostProfile.h"
#include "toolkit/ShownText.h"

#include <QRegularExpression>
#include <QStringList>

namespace kvx {
namespace {

const QString QueryPrefix = QStringLiteral("DAC");
const QString CountLabel = QStringLiteral("ENTRIES: ");
// A tab cannot occur in a field: the directory itself is tab-separated, and rendering
// replaces any control character by a blank.
constexpr QChar Separator = u'\t';

// Turns tabs and line breaks inside a field into blanks, so "New\tYork" becomes "New York" and
// cannot shift the columns or split the entry's line.
QString cleanField(QString field)
{
    for (QChar& ch : field) {
        if (ch.category() == QChar::Other_Control)
            ch = u' ';
    }
    return field.trimmed();
}

// Always throws; being noreturn, it lets the parser go on after a check without a return of its
// own.
[[noreturn]] void refuse(const QString& reason)
{
    throw ComponentError(err::SessionFailure, QStringLiteral("The look-up answer is not usable: %1.").arg(reason));
}

} // namespace

QString LookupEntry::line() const
{
    return spelledOut(code + QStringLiteral("  ") + name + QStringLiteral(", ") + city + QStringLiteral(", ") + country);
}

QString buildLookupQuery(const QString& text) { return buildLookupQuery(text, HostProfile::builtIn()); }

QString buildLookupQuery(const QString& text, const HostProfile& host) { return host.lookupQuery(text); }

// Compares with the fixed prefix, case-sensitively, and consults no host profile.
bool isLookupQuery(const QString& line) { return line.startsWith(QueryPrefix); }

QString lookupQueryText(const QString& line)
{
    // "DAC LONDON" gives "LONDON"; a line without the prefix gives an empty string, as does the
    // prefix alone.
    return isLookupQuery(line) ? line.mid(QueryPrefix.size()).trimmed() : QString();
}

QString renderLookupAnswer(const QList<LookupEntry>& entries)
{
    QStringList lines{CountLabel + QString::number(entries.size())};
    for (const LookupEntry& entry : entries) {
        // An empty field still keeps its place between the tabs, so each line has four fields.
        lines.append(QStringList{cleanField(entry.code), cleanField(entry.name), cleanField(entry.city),
                                 cleanField(entry.country)}
                         .join(Separator));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<LookupEntry> parseLookupAnswer(const QString& answer) { return parseLookupAnswer(answer, HostProfile::builtIn()); }

QList<LookupEntry> parseLookupAnswer(const QString& answer, const HostProfile& host)
{
    if (const std::optional<QString> refusal = host.refusalIn(answer))
        refuse(QStringLiteral("the host refused it: \"%1\"").arg(quotedExcerpt(*refusal)));
    QStringList lines = answerLines(answer);
    const QRegularExpression& countLine = host.lookupCount();
    // An empty count pattern means the host announces no count. This also decides how strictly the
    // entry lines are read below.
    const bool counted = !countLine.pattern().isEmpty();
    if (counted) {
        const QRegularExpressionMatch count = countLine.match(lines.first());
        if (!count.hasMatch())
            refuse(QStringLiteral("it begins with \"%1\" instead of a line matching %2")
                       .arg(quotedExcerpt(lines.first(), 40), countLine.pattern()));
        // The count line goes before the comparison, so only entry lines are counted: an announced
        // 2 followed by 3 lines is refused, which catches cut-off answers.
        lines.removeFirst();
        if (count.captured(QStringLiteral("count")).toInt() != lines.size())
            refuse(QStringLiteral("it announces %1 entries but holds %2")
                       .arg(count.captured(QStringLiteral("count")))
                       .arg(lines.size()));
    }
    QList<LookupEntry> entries;
    for (const QString& line : std::as_const(lines)) {
        const QRegularExpressionMatch entry = host.lookupEntry().match(line);
        if (!entry.hasMatch()) {
            // In a counted answer each line has to be an entry, so a mismatch refuses the whole
            // answer. Without a count, other lines are skipped, and the result may be an empty
            // list.
            if (counted)
                refuse(QStringLiteral("the entry \"%1\" is not a code and three fields").arg(quotedExcerpt(line)));
            continue;
        }
        // The fields are read by group name, so a profile's entry pattern may capture them in any
        // order.
        const auto field = [&entry](const char* name) { return entry.captured(QLatin1String(name)).trimmed(); };
        entries.append({field("code"), field("name"), field("city"), field("country")});
    }
    return entries;
}

} // namespace kvx
