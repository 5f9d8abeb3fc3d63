#include "Transcript.h"

#include <algorithm>
#include <utility>

namespace kvx {
namespace {

// A line as far as the screen shows it.
CutText kept(QStringView line) { return cutToCharacters(line, ScreenLineLimit); }

// What a cut line leaves out, after the part that is kept.
QString cutNote(const CutText& cut)
{
    if (cut.leftOut == 0)
        return {};
    return QStringLiteral(" … (%1 more %2)").arg(cut.leftOut).arg(cut.leftOut == 1 ? "character" : "characters");
}

// A line cut to the screen's limit, spelled out, with its note.
QString shownLine(const CutText& cut) { return spelledOut(cut.kept) + cutNote(cut); }

// The answer's lines; those with tabs as a table whose columns are as wide as their widest
// field, so that the entries' fields stand under one another in a fixed-width font.
QStringList answerShown(const QString& answer)
{
    const QStringList lines = answer.split(u'\n');
    QList<QStringList> cells;
    QList<qsizetype> widths;
    QList<CutText> cuts;
    for (const QString& line : lines) {
        const CutText cut = kept(line);
        cuts.append(cut);
        QStringList fields;
        if (cut.kept.contains(u'\t')) {
            for (const QStringView field : cut.kept.split(u'\t'))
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
            shown.append(shownLine(cuts[n]));
            continue;
        }
        QString text;
        for (qsizetype i = 0; i + 1 < fields.size(); ++i)
            text += fields[i].leftJustified(widths[i]) + ColumnGap;
        shown.append(text + fields.last() + cutNote(cuts[n]));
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
    QStringList lines{CommandPrompt + shownLine(kept(command))};
    lines += answerShown(answer);
    lines.append(QString());
    return lines;
}

QStringList noticeLines(const QString& text)
{
    return {QStringLiteral("kvx-host: ") + shownLine(kept(text)), QString()};
}

} // namespace kvx
