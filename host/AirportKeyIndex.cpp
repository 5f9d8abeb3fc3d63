#include "AirportKeyIndex.h"

#include <algorithm>

namespace kvx {

namespace {

// Letters that carry no combining mark to strip but that an agent types plainly.
struct PlainSpelling {
    char16_t letter;
    const char16_t* plain;
};
constexpr PlainSpelling PlainSpellings[] = {
    {u'Ø', u"O"}, {u'Đ', u"D"}, {u'Ð', u"D"}, {u'Ł', u"L"}, {u'Æ', u"AE"}, {u'Œ', u"OE"}, {u'Þ', u"TH"},
};

QString fold(QStringView text)
{
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
    if (std::all_of(text.begin(), text.end(), plain))
        return text.toString().simplified().toUpper();
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Other_Control)
            kept.append(c);
    }
    QString key = kept.simplified().toUpper();
    for (const auto& spelling : PlainSpellings)
        key.replace(QChar(spelling.letter), QString::fromUtf16(spelling.plain));
    return key;
}

void mark(AirportKeyIndex::Signature& signature, char16_t a, char16_t b)
{
    const unsigned bit = ((a * 0x9E37u) ^ (b * 0x85EBu)) % (64 * signature.size());
    signature[bit / 64] |= quint64(1) << (bit % 64);
}

// Every letter and every pair of neighbouring letters of `key`: a text that contains the
// key has all of them.
void sign(AirportKeyIndex::Signature& signature, QStringView key)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        mark(signature, key[i].unicode(), 0);
        if (i + 1 < key.size())
            mark(signature, key[i].unicode(), key[i + 1].unicode());
    }
}

bool covers(const AirportKeyIndex::Signature& text, const AirportKeyIndex::Signature& query)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] & query[i]) != query[i])
            return false;
    }
    return true;
}

} // namespace

AirportKeyIndex::Query AirportKeyIndex::query(QStringView text)
{
    Query query{fold(text), {}};
    sign(query.signature, query.key);
    return query;
}

void AirportKeyIndex::add(std::size_t entry, QStringView code, QStringView city, QStringView name)
{
    Slot slot{{}, {fold(code), fold(city), fold(name)}, entry};
    for (const QString& key : slot.keys)
        sign(slot.signature, key);
    m_slots.push_back(std::move(slot));
}

std::optional<AirportKeyIndex::Hit> AirportKeyIndex::next(const Query& query, std::size_t& cursor) const
{
    while (cursor < m_slots.size()) {
        const Slot& slot = m_slots[cursor++];
        if (!covers(slot.signature, query.signature))
            continue;
        const auto startsWith = [&](const QString& key) { return key.startsWith(query.key); };
        if (std::any_of(std::begin(slot.keys), std::end(slot.keys), startsWith))
            return Hit{slot.entry, true};
        const auto contains = [&](const QString& key) { return key.contains(query.key); };
        if (std::any_of(std::begin(slot.keys), std::end(slot.keys), contains))
            return Hit{slot.entry, false};
    }
    return std::nullopt;
}

} // namespace kvx
