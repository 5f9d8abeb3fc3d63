#pragma once
// The city and airport directory of kvx-host, loaded from data/airports.tsv with the
// further city names of data/city-names.tsv and data/local-names.tsv (all built in).
#include "AirportKeyIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace kvx {

struct Airport {
    QString code;      // three-letter IATA code
    QString name;      // airport name, or "All airports" style text for a city code
    QString city;
    QString country;   // ISO country code
    double latitude = 0;
    double longitude = 0;
    bool metropolitan = false;   // a city code that groups several airports (LON, NYC)
    // Scheduled flights: 2 at a large airport, 1 at another airport or for a city code,
    // 0 for none.
    int service = 0;
    QStringList otherCities;     // further names of the city: "Wien", "Praha"
};

class AirportDirectory {
public:
    // The directory built into the program.
    [[nodiscard]] static const AirportDirectory& builtIn();
    // Parses TSV text (the format of data/airports.tsv, whose last column, service, may be
    // left out for 0) and the further city names (that of data/city-names.tsv: code and
    // name); malformed lines and names of codes not in the directory are skipped.
    [[nodiscard]] static AirportDirectory fromTsv(const QByteArray& tsv, const QByteArray& cityNames = {});

    [[nodiscard]] const Airport* find(QStringView code) const;
    // Entries whose code, city (any of its names) or name contain `query`, compared as
    // foldLetters() spells both; at most `limit` entries, in this order:
    //   the entry whose code is the query;
    //   city codes with a name or code that starts with the query;
    //   airports with scheduled flights whose city starts with it, large ones first, and
    //   among those of one size the directory's own name of the city before other names;
    //   every other airport with a name or code that starts with it;
    //   city codes that contain the query elsewhere, then airports that do.
    // Within each rank, code order.
    [[nodiscard]] QList<const Airport*> search(QStringView query, int limit = 50) const;
    [[nodiscard]] std::size_t size() const { return m_airports.size(); }

private:
    std::vector<Airport> m_airports;   // sorted by code, each code once
    // Metropolitan codes are searched apart: they lead every rank.
    AirportKeyIndex m_metropolitanKeys;
    AirportKeyIndex m_airportKeys;
};

} // namespace kvx
