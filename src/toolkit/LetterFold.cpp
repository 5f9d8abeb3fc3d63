#include "toolkit/LetterFold.h"

#include <algorithm>

namespace kvx {
namespace {

// Letters that carry no combining mark to strip but that an agent types plainly. Upper
// case only: the text is upper-cased before they are replaced.
struct PlainSpelling {
    char16_t letter;
    const char16_t* plain;
};
constexpr PlainSpelling PlainSpellings[] = {
    {u'Ø', u"O"}, {u'Đ', u"D"}, {u'Ð', u"D"}, {u'Ł', u"L"}, {u'Æ', u"AE"}, {u'Œ', u"OE"}, {u'Þ', u"TH"},
    {u'ẞ', u"SS"}, {u'Ħ', u"H"}, {u'Ŧ', u"T"}, {u'Ŀ', u"L"}, {u'Ŋ', u"N"},
};

bool plainAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }

} // namespace

QString foldLetters(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), plainAscii))
        return text.toString().simplified().toUpper();
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Other_Control)
            kept.append(c);
    }
    // Upper-casing spells ß as SS; the dotless ı becomes I.
    QString key = kept.simplified().toUpper();
    for (const auto& spelling : PlainSpellings)
        key.replace(QChar(spelling.letter), QString::fromUtf16(spelling.plain));
    return key;
}

QString foldBeyondAscii(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toString();
    // Composed first, so that a letter and the marks typed after it fold as one.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    QString folded;
    folded.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar c = composed[i];
        if (c.unicode() < 0x80) {
            folded.append(c);
        } else if (c.isHighSurrogate() && i + 1 < composed.size()) {
            folded.append(composed.sliced(i, 2));
            ++i;
        } else if (c.isSpace()) {
            folded.append(u' ');
        } else {
            folded.append(foldLetters(QStringView(&c, 1)));
        }
    }
    return folded;
}

bool foldsToPlainLetters(QChar letter)
{
    if (!letter.isLetter())
        return false;
    const QString folded = foldLetters(QStringView(&letter, 1));
    return !folded.isEmpty()
        && std::all_of(folded.begin(), folded.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

} // namespace kvx
