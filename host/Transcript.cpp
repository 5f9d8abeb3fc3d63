#include "Transcript.h"

#include "toolkit/SessionFrame.h"

namespace kvx {
namespace {

enum class Tabs { Keep, Show };

// Spelled out rather than drawn as a control picture, which few fixed-width fonts hold.
QString spelledOutCharacter(QChar ch)
{
    return QStringLiteral("<U+%1>").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QString shown(const QString& line, Tabs tabs)
{
    const QStringView kept = QStringView(line).left(ScreenLineLimit);
    QString text = tabs == Tabs::Keep ? answerLineShown(kept, u"\t") : spelledOut(kept);
    if (line.size() > ScreenLineLimit)
        text += QStringLiteral(" … (%1 more characters)").arg(line.size() - ScreenLineLimit);
    return text;
}

} // namespace

QString spelledOut(QStringView text)
{
    QString spelled;
    spelled.reserve(text.size());
    for (const QChar ch : text) {
        if (isControlCharacter(ch))
            spelled += spelledOutCharacter(ch);
        else
            spelled += ch;
    }
    return spelled;
}

QString answerLineShown(QStringView line, QStringView separator)
{
    QString text;
    text.reserve(line.size());
    for (const QChar ch : line) {
        if (ch == u'\t')
            text += separator;
        else if (isControlCharacter(ch))
            text += spelledOutCharacter(ch);
        else
            text += ch;
    }
    return text;
}

QStringList exchangeLines(const QString& command, const QString& answer)
{
    QStringList lines{CommandPrompt + shown(command, Tabs::Show)};
    for (const QString& line : answer.split(u'\n'))
        lines.append(shown(line, Tabs::Keep));
    lines.append(QString());
    return lines;
}

QStringList noticeLines(const QString& text)
{
    return {QStringLiteral("kvx-host: ") + shown(text, Tabs::Show), QString()};
}

} // namespace kvx
