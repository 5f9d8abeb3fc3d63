#include "Transcript.h"

#include "toolkit/SessionFrame.h"

namespace kvx {
namespace {

enum class Tabs { Keep, Show };

// Spelled out rather than drawn as a control picture, which few fixed-width fonts hold.
QString spelledOut(QChar ch)
{
    return QStringLiteral("<U+%1>").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QString shown(const QString& line, Tabs tabs)
{
    QString text;
    for (const QChar ch : QStringView(line).left(ScreenLineLimit)) {
        if (isControlCharacter(ch) && !(tabs == Tabs::Keep && ch == u'\t'))
            text += spelledOut(ch);
        else
            text += ch;
    }
    if (line.size() > ScreenLineLimit)
        text += QStringLiteral(" … (%1 more characters)").arg(line.size() - ScreenLineLimit);
    return text;
}

} // namespace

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
