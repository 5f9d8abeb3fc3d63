#include "AirportDirectory.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must not be used inside a namespace; kvxhost is a static library, so
// its resources are linked in only when something refers to them.
static void initDataResource()
{
    Q_INIT_RESOURCE(data);
}

namespace kvx {

namespace {

constexpr int ColumnCount = 8;
// The service column may be left out.
constexpr int LeastColumnCount = ColumnCount - 1;
constexpr int LargestService = 2;

// A code of three ASCII letters, upper-cased into `out`; false for anything else.
bool upperCode(QStringView text, char16_t (&out)[3])
{
    if (text.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            out[i] = char16_t(c - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z')
            out[i] = c;
        else
            return false;
    }
    return true;
}

bool parseCoordinate(QByteArrayView field, double bound, double* value)
{
    bool ok = false;
    *value = field.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value) && std::abs(*value) <= bound;
}

bool parseLine(QByteArrayView line, Airport* airport)
{
    QByteArrayView fields[ColumnCount];
    qsizetype start = 0;
    int columns = 0;
    while (columns < ColumnCount) {
        const qsizetype tab = line.indexOf('\t', start);
        fields[columns++] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
        if (tab < 0)
            break;
        start = tab + 1;
        if (columns == ColumnCount)
            return false;   // a column too many
    }
    if (columns < LeastColumnCount)
        return false;
    if (columns == ColumnCount) {
        const QByteArrayView service = fields[ColumnCount - 1].trimmed();
        if (service.size() != 1 || service[0] < '0' || service[0] > '0' + LargestService)
            return false;
        airport->service = service[0] - '0';
    }
    char16_t code[3];
    const QString codeText = QString::fromUtf8(fields[0].trimmed());
    if (!upperCode(codeText, code))
        return false;
    airport->code = QString::fromUtf16(code, 3);
    airport->name = QString::fromUtf8(fields[1]).trimmed();
    airport->city = QString::fromUtf8(fields[2]).trimmed();
    airport->country = QString::fromUtf8(fields[3]).trimmed();
    const QByteArrayView metro = fields[6].trimmed();
    if (airport->name.isEmpty() || (metro != "0" && metro != "1"))
        return false;
    airport->metropolitan = metro == "1";
    return parseCoordinate(fields[4], 90, &airport->latitude)
        && parseCoordinate(fields[5], 180, &airport->longitude);
}

// Calls `take` with each line of `tsv` that is no comment.
template <typename Take>
void forEachLine(const QByteArray& tsv, Take take)
{
    qsizetype start = 0;
    while (start < tsv.size()) {
        qsizetype end = tsv.indexOf('\n', start);
        if (end < 0)
            end = tsv.size();
        // A carriage return of CRLF text ends the last field, which is trimmed.
        const QByteArrayView line = QByteArrayView(tsv).sliced(start, end - start);
        start = end + 1;
        if (!line.startsWith('#'))
            take(line);
    }
}

QByteArray builtInFile(const char* name)
{
    QFile file(QStringLiteral(":/kvx/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The built-in %s is missing: %s", name, qPrintable(file.errorString()));
        return {};
    }
    return file.readAll();
}

} // namespace

const AirportDirectory& AirportDirectory::builtIn()
{
    static const AirportDirectory directory = [] {
        initDataResource();
        // Both name tables have the same lines; the hand-made one goes first.
        return fromTsv(builtInFile("airports.tsv"), builtInFile("city-names.tsv") + '\n' + builtInFile("local-names.tsv"));
    }();
    return directory;
}

AirportDirectory AirportDirectory::fromTsv(const QByteArray& tsv, const QByteArray& cityNames)
{
    AirportDirectory directory;
    forEachLine(tsv, [&](QByteArrayView line) {
        Airport airport;
        if (parseLine(line, &airport))
            directory.m_airports.push_back(std::move(airport));
    });

    auto& airports = directory.m_airports;
    const auto byCode = [](const Airport& a, const Airport& b) { return a.code < b.code; };
    std::stable_sort(airports.begin(), airports.end(), byCode);
    const auto sameCode = [](const Airport& a, const Airport& b) { return a.code == b.code; };
    airports.erase(std::unique(airports.begin(), airports.end(), sameCode), airports.end());

    forEachLine(cityNames, [&](QByteArrayView line) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            return;
        const QString name = QString::fromUtf8(line.sliced(tab + 1)).trimmed();
        const Airport* found = directory.find(QString::fromUtf8(line.first(tab).trimmed()));
        if (found && !name.isEmpty() && !name.contains(u'\t'))
            airports[std::size_t(found - airports.data())].otherCities.append(name);
    });

    for (std::size_t i = 0; i < airports.size(); ++i) {
        const Airport& airport = airports[i];
        (airport.metropolitan ? directory.m_metropolitanKeys : directory.m_airportKeys)
            .add(i, airport.code, airport.city, airport.name, airport.otherCities);
    }
    return directory;
}

const Airport* AirportDirectory::find(QStringView code) const
{
    char16_t upper[3];
    if (!upperCode(code, upper))
        return nullptr;
    const QStringView key(upper, 3);
    const auto it = std::lower_bound(m_airports.begin(), m_airports.end(), key,
                                     [](const Airport& a, QStringView k) { return QStringView(a.code) < k; });
    return it != m_airports.end() && it->code == key ? &*it : nullptr;
}

QList<const Airport*> AirportDirectory::search(QStringView query, int limit) const
{
    QList<const Airport*> found;
    const AirportKeyIndex::Query key = AirportKeyIndex::query(query);
    if (limit <= 0 || key.key.isEmpty())
        return found;

    const Airport* exact = find(key.key);
    if (exact)
        found.append(exact);

    QList<const Airport*> metropolitanContains;
    std::size_t cursor = 0;
    while (const auto hit = m_metropolitanKeys.next(key, cursor)) {
        const Airport* airport = &m_airports[hit->entry];
        if (airport == exact)
            continue;
        if (!hit->prefix)
            metropolitanContains.append(airport);
        else if (found.size() < limit)
            found.append(airport);
    }

    // The airports' ranks, best first: a city of a large then of another scheduled airport
    // that starts with the query (by the directory's own name of the city before its
    // other names), any other start, a match elsewhere. Airports come in code order, and
    // no rank keeps more than the list can show; once the best rank fills the list, no
    // later entry can enter it.
    enum Rank { LargeCity, LargeOtherCity, ScheduledCity, ScheduledOtherCity, OtherPrefix, Contains, RankCount };
    QList<const Airport*> ranked[RankCount];
    cursor = 0;
    while (found.size() + ranked[LargeCity].size() < limit) {
        const auto hit = m_airportKeys.next(key, cursor);
        if (!hit)
            break;
        const Airport* airport = &m_airports[hit->entry];
        if (airport == exact)
            continue;
        const bool own = hit->city == AirportKeyIndex::CityPrefix::OwnName;
        Rank rank = hit->prefix ? OtherPrefix : Contains;
        if (hit->city != AirportKeyIndex::CityPrefix::None && airport->service == LargestService)
            rank = own ? LargeCity : LargeOtherCity;
        else if (hit->city != AirportKeyIndex::CityPrefix::None && airport->service > 0)
            rank = own ? ScheduledCity : ScheduledOtherCity;
        if (ranked[rank].size() < limit)
            ranked[rank].append(airport);
    }

    for (const QList<const Airport*>* rest :
         {&ranked[LargeCity], &ranked[LargeOtherCity], &ranked[ScheduledCity], &ranked[ScheduledOtherCity],
          &ranked[OtherPrefix], &metropolitanContains, &ranked[Contains]}) {
        for (const Airport* airport : *rest) {
            if (found.size() >= limit)
                return found;
            found.append(airport);
        }
    }
    return found;
}

} // namespace kvx
