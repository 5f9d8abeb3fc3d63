#include "toolkit/CityLookup.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"

#include <QRegularExpression>
#include <QStringList>

namespace kvx {
namespace {

const QString QueryPrefix = QStringLiteral("DAC");
const QString CountLabel = QStringLiteral("ENTRIES: ");
// A tab cannot occur in a field: the directory itself is tab-separated, and rendering
// replaces any control character by a blank.
constexpr QChar Separator = u'\t';

QString cleanField(QString field)
{
    for (QChar& ch : field) {
        if (ch.category() == QChar::Other_Control)
            ch = u' ';
    }
    return field.trimmed();
}

[[noreturn]] void refuse(const QString& reason)
{
    throw ComponentError(err::SessionFailure, QStringLiteral("The look-up answer is not usable: %1.").arg(reason));
}

} // namespace

QString LookupEntry::line() const
{
    return code + QStringLiteral("  ") + name + QStringLiteral(", ") + city + QStringLiteral(", ") + country;
}

QString buildLookupQuery(const QString& text) { return QueryPrefix + text.trimmed().toUpper(); }

bool isLookupQuery(const QString& line) { return line.startsWith(QueryPrefix); }

QString lookupQueryText(const QString& line)
{
    return isLookupQuery(line) ? line.mid(QueryPrefix.size()).trimmed() : QString();
}

QString renderLookupAnswer(const QList<LookupEntry>& entries)
{
    QStringList lines{CountLabel + QString::number(entries.size())};
    for (const LookupEntry& entry : entries) {
        lines.append(QStringList{cleanField(entry.code), cleanField(entry.name), cleanField(entry.city),
                                 cleanField(entry.country)}
                         .join(Separator));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<LookupEntry> parseLookupAnswer(const QString& answer)
{
    QStringList lines = answer.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    static const QRegularExpression heading(QStringLiteral("^ENTRIES: (\\d{1,4})$"));
    const QRegularExpressionMatch count = heading.match(lines.first());
    if (!count.hasMatch())
        refuse(QStringLiteral("it begins with \"%1\" instead of \"%2<count>\"").arg(lines.first().left(40), CountLabel));
    if (count.captured(1).toInt() != lines.size() - 1)
        refuse(QStringLiteral("it announces %1 entries but holds %2").arg(count.captured(1)).arg(lines.size() - 1));

    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    QList<LookupEntry> entries;
    for (const QString& line : lines.sliced(1)) {
        const QStringList fields = line.split(Separator);
        if (fields.size() != 4 || !code.match(fields[0]).hasMatch())
            refuse(QStringLiteral("the entry \"%1\" is not a code and three fields").arg(line.left(80)));
        entries.append({fields[0], fields[1], fields[2], fields[3]});
    }
    return entries;
}

} // namespace kvx
