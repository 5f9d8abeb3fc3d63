#include "Transcript.h"

#include <algorithm>
#include <utility>

namespace kvx {
namespace {

// What a cut line leaves out, after the part that is kept.
QString cutNote(const QString& line)
{
    return line.size() > ScreenLineLimit ? QStringLiteral(" … (%1 more characters)").arg(line.size() - ScreenLineLimit)
                                         : QString();
}

QStringView kept(const QString& line) { return QStringView(line).left(ScreenLineLimit); }

// The answer's lines; those with tabs as a table whose columns are as wide as their widest
// field, so that the entries' fields stand under one another in a fixed-width font.
QStringList answerShown(const QString& answer)
{
    const QStringList lines = answer.split(u'\n');
    QList<QStringList> cells;
    QList<qsizetype> widths;
    for (const QString& line : lines) {
        QStringList fields;
        if (kept(line).contains(u'\t')) {
            for (const QStringView field : kept(line).split(u'\t'))
                fields.append(spelledOut(field));
            // The last field of a line takes no padding and sets no width.
            for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
                if (i == widths.size())
                    widths.append(0);
                widths[i] = std::max(widths[i], fields[i].size());
            }
        }
        cells.append(fields);
    }
    QStringList shown;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringList& fields = cells[n];
        if (fields.isEmpty()) {
            shown.append(spelledOut(kept(lines[n])) + cutNote(lines[n]));
            continue;
        }
        QString text;
        for (qsizetype i = 0; i + 1 < fields.size(); ++i)
            text += fields[i].leftJustified(widths[i]) + ColumnGap;
        shown.append(text + fields.last() + cutNote(lines[n]));
    }
    return shown;
}

} // namespace

QString answerLineShown(QStringView line, QStringView separator)
{
    QString text;
    text.reserve(line.size());
    bool first = true;
    for (const QStringView field : line.split(u'\t')) {
        if (!std::exchange(first, false))
            text += separator;
        text += spelledOut(field);
    }
    return text;
}

QStringList exchangeLines(const QString& command, const QString& answer)
{
    QStringList lines{CommandPrompt + spelledOut(kept(command)) + cutNote(command)};
    lines += answerShown(answer);
    lines.append(QString());
    return lines;
}

QStringList noticeLines(const QString& text)
{
    return {QStringLiteral("kvx-host: ") + spelledOut(kept(text)) + cutNote(text), QString()};
}

} // namespace kvx
