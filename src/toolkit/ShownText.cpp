#include "toolkit/ShownText.h"

#include "toolkit/SessionFrame.h"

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

} // namespace kvx
