/*
 * Prepares text for showing. One half replaces control and invisible format characters by their
 * code, one UTF-16 unit at a time; the other finds cuts on grapheme boundaries. quotedExcerpt()
 * joins the two, cutting first and spelling out what is kept, so its limit counts characters of
 * the source and not of the result.
 */
#include "toolkit/ShownText.h"

#include "toolkit/SessionFrame.h"

#include <QTextBoundaryFinder>

namespace kvx {

bool isFormatCharacter(QChar ch)
{
    const char16_t code = ch.unicode();
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069) || code == 0x061C || code == 0xFEFF;
}

bool isSpelledOut(QChar ch) { return isControlCharacter(ch) || isFormatCharacter(ch); }

// Spelled out rather than drawn as a control picture, which few fixed-width fonts hold.
QString spelledOutCharacter(QChar ch)
{
    return QStringLiteral("<U+%1>").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QString spelledOut(QStringView text, LineBreaks lineBreaks)
{
    QString spelled;
    spelled.reserve(text.size());
    for (const QChar ch : text) {
        if (isSpelledOut(ch) && !(ch == u'\n' && lineBreaks == LineBreaks::Keep))
            spelled += spelledOutCharacter(ch);
        else
            spelled += ch;
    }
    return spelled;
}

qsizetype characterStep(QStringView text, qsizetype from, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    // A start inside a character first moves to its edge in the direction of travel, and that move
    // does not count as a step.
    if (!finder.isAtBoundary())
        count < 0 ? finder.toPreviousBoundary() : finder.toNextBoundary();
    for (qsizetype n = 0; n < (count < 0 ? -count : count); ++n) {
        // The finder returns -1 once no boundary is left; the end of the text on that side is then
        // the answer.
        if ((count < 0 ? finder.toPreviousBoundary() : finder.toNextBoundary()) < 0)
            return count < 0 ? 0 : text.size();
    }
    return finder.position();
}

qsizetype characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

CutText cutToCharacters(QStringView text, qsizetype limit)
{
    // Every character is at least one UTF-16 unit: a text no longer than that is whole.
    if (text.size() <= limit)
        return {text, 0};
    const qsizetype end = characterStep(text, 0, limit);
    return {text.first(end), characterCount(text.sliced(end))};
}

QString quotedExcerpt(QStringView text, qsizetype limit)
{
    // Eighty control characters pass a limit of 80 uncut and come out 640 long, since each spells
    // out to eight.
    const CutText cut = cutToCharacters(text, limit);
    return spelledOut(cut.kept) + (cut.leftOut > 0 ? QStringLiteral("…") : QString());
}

} // namespace kvx
