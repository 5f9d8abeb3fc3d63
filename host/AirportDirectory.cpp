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

constexpr int ColumnCount = 7;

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
    for (int column = 0; column < ColumnCount; ++column) {
        const qsizetype tab = line.indexOf('\t', start);
        const bool last = column == ColumnCount - 1;
        if (last != (tab < 0))
            return false;
        fields[column] = line.sliced(start, (last ? line.size() : tab) - start);
        start = tab + 1;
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

} // namespace

const AirportDirectory& AirportDirectory::builtIn()
{
    static const AirportDirectory directory = [] {
        initDataResource();
        QFile file(QStringLiteral(":/kvx/airports.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("The built-in airport directory is missing: %s", qPrintable(file.errorString()));
            return AirportDirectory();
        }
        return fromTsv(file.readAll());
    }();
    return directory;
}

AirportDirectory AirportDirectory::fromTsv(const QByteArray& tsv)
{
    AirportDirectory directory;
    qsizetype start = 0;
    while (start < tsv.size()) {
        qsizetype end = tsv.indexOf('\n', start);
        if (end < 0)
            end = tsv.size();
        // A carriage return of CRLF text ends the last field, which is trimmed.
        const QByteArrayView line = QByteArrayView(tsv).sliced(start, end - start);
        start = end + 1;
        Airport airport;
        if (!line.startsWith('#') && parseLine(line, &airport))
            directory.m_airports.push_back(std::move(airport));
    }

    auto& airports = directory.m_airports;
    const auto byCode = [](const Airport& a, const Airport& b) { return a.code < b.code; };
    std::stable_sort(airports.begin(), airports.end(), byCode);
    const auto sameCode = [](const Airport& a, const Airport& b) { return a.code == b.code; };
    airports.erase(std::unique(airports.begin(), airports.end(), sameCode), airports.end());

    for (std::size_t i = 0; i < airports.size(); ++i) {
        const Airport& airport = airports[i];
        (airport.metropolitan ? directory.m_metropolitanKeys : directory.m_airportKeys)
            .add(i, airport.code, airport.city, airport.name);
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
    const auto full = [&] { return found.size() >= limit; };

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
        else if (!full())
            found.append(airport);
    }

    // Airports come in code order; once the prefix matches fill the list, no later entry
    // can outrank them.
    QList<const Airport*> contains;
    cursor = 0;
    while (!full()) {
        const auto hit = m_airportKeys.next(key, cursor);
        if (!hit)
            break;
        const Airport* airport = &m_airports[hit->entry];
        if (airport == exact)
            continue;
        if (hit->prefix)
            found.append(airport);
        else if (contains.size() < limit)
            contains.append(airport);
    }

    for (const QList<const Airport*>* rest : {&metropolitanContains, &contains}) {
        for (const Airport* airport : *rest) {
            if (full())
                return found;
            found.append(airport);
        }
    }
    return found;
}

} // namespace kvx
