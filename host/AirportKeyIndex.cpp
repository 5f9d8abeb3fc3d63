/*
 * Finds directory entries by text in two steps: a 256-bit signature rules out entries that cannot
 * hold the query, then string comparison decides on the rest. add() folds an entry's names and
 * signs them into one slot, and query() treats the searched text the same way. next() walks the
 * slots in the order added, while the caller keeps the position.
 */
#include "AirportKeyIndex.h"

#include "toolkit/LetterFold.h"

#include <algorithm>

namespace kvx {

namespace {

// Sets one of 256 bits, picked by a hash of both characters; sign() passes 0 as the second for a
// single letter. Different pairs may share a bit, which costs a needless comparison but never
// hides a match.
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
    Query query{foldLetters(text), {}};
    sign(query.signature, query.key);
    return query;
}

void AirportKeyIndex::add(std::size_t entry, QStringView code, QStringView city, QStringView name,
                          const QStringList& otherCities)
{
    Slot slot{{}, {foldLetters(city)}, {foldLetters(code), foldLetters(name)}, entry};
    for (const QString& other : otherCities) {
        QString key = foldLetters(other);
        // The directory's own name stays first even if it folds to nothing, because next() reads
        // front() and starts the other names at the second element.
        if (!key.isEmpty() && !slot.cities.contains(key))
            slot.cities.append(std::move(key));
    }
    for (const QString& key : std::as_const(slot.cities))
        sign(slot.signature, key);
    for (const QString& key : slot.others)
        sign(slot.signature, key);
    m_slots.push_back(std::move(slot));
}

std::optional<AirportKeyIndex::Hit> AirportKeyIndex::next(const Query& query, std::size_t& cursor) const
{
    while (cursor < m_slots.size()) {
        const Slot& slot = m_slots[cursor++];
        // One signature covers all keys of the slot together, so a pass may come from letters
        // spread over several keys and the text must still be compared.
        if (!covers(slot.signature, query.signature))
            continue;
        const auto startsWith = [&](const QString& key) { return key.startsWith(query.key); };
        if (startsWith(slot.cities.front()))
            return Hit{slot.entry, true, CityPrefix::OwnName};
        if (std::any_of(slot.cities.begin() + 1, slot.cities.end(), startsWith))
            return Hit{slot.entry, true, CityPrefix::OtherName};
        if (std::any_of(std::begin(slot.others), std::end(slot.others), startsWith))
            return Hit{slot.entry, true, CityPrefix::None};
        const auto contains = [&](const QString& key) { return key.contains(query.key); };
        if (std::any_of(slot.cities.begin(), slot.cities.end(), contains)
            || std::any_of(std::begin(slot.others), std::end(slot.others), contains))
            return Hit{slot.entry, false, CityPrefix::None};
    }
    return std::nullopt;
}

} // namespace kvx
