#pragma once
// The search keys of a set of directory entries, each with a small signature of the letters
// and letter pairs it holds, so that a search compares text only where a match is possible.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace kvx {

class AirportKeyIndex {
public:
    using Signature = std::array<quint64, 4>;

    // A query in the form keys are kept in: folded as foldLetters() does ("Tromsø" and
    // "tromso" agree).
    struct Query {
        QString key;
        Signature signature{};
    };
    [[nodiscard]] static Query query(QStringView text);

    // Entries must be added in the order a search should report them. `otherCities` are
    // further names of the city (local ones such as "Wien" for Vienna); they count as
    // the city does.
    void add(std::size_t entry, QStringView code, QStringView city, QStringView name,
             const QStringList& otherCities = {});

    // Which of the city's names starts with the query, the directory's own first.
    enum class CityPrefix { None, OwnName, OtherName };
    struct Hit {
        std::size_t entry;
        bool prefix;   // a key starts with the query
        CityPrefix city;
    };
    // The next entry from `cursor` on whose keys contain the non-empty query; advances
    // `cursor` past it.
    [[nodiscard]] std::optional<Hit> next(const Query& query, std::size_t& cursor) const;

private:
    struct Slot {
        Signature signature;
        QStringList cities;   // the city's names, the directory's own first
        QString others[2];    // code and name
        std::size_t entry;
    };
    std::vector<Slot> m_slots;
};

} // namespace kvx
