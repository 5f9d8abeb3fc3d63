#pragma once
// The city and airport directory of kvx-host, loaded from data/airports.tsv (built in).
#include "AirportKeyIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>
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
};

class AirportDirectory {
public:
    // The directory built into the program.
    [[nodiscard]] static const AirportDirectory& builtIn();
    // Parses TSV text (the format of data/airports.tsv); malformed lines are skipped.
    [[nodiscard]] static AirportDirectory fromTsv(const QByteArray& tsv);

    [[nodiscard]] const Airport* find(QStringView code) const;
    // Entries whose code, city or name match `query` (case-insensitive): exact codes
    // first, then prefix matches, then other matches; at most `limit` entries.
    [[nodiscard]] QList<const Airport*> search(QStringView query, int limit = 50) const;
    [[nodiscard]] std::size_t size() const { return m_airports.size(); }

private:
    std::vector<Airport> m_airports;   // sorted by code, each code once
    // Metropolitan codes are searched apart: they lead every rank.
    AirportKeyIndex m_metropolitanKeys;
    AirportKeyIndex m_airportKeys;
};

} // namespace kvx
