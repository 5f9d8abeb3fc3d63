// kvx-host's directory from any TSV text: malformed lines are skipped, codes stay unique,
// and searching it by its own entries or by any text stays within the limit.
#include "AirportDirectory.h"
#include "FuzzInput.h"

#include <QSet>

using namespace kvx;
using fuzz::require;

namespace {

void checkSearch(const AirportDirectory& directory, QStringView query)
{
    constexpr int Limit = 5;
    const QList<const Airport*> found = directory.search(query, Limit);
    require(found.size() <= Limit, "a search keeps to its limit");
    QSet<const Airport*> seen;
    for (const Airport* airport : found) {
        require(airport && directory.find(airport->code) == airport, "a search finds entries of the directory");
        require(!seen.contains(airport), "a search names an entry once", airport->code);
        seen.insert(airport);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray tsv = fuzz::bytes(data, size);
    const AirportDirectory directory = AirportDirectory::fromTsv(tsv);
    require(directory.size() <= std::size_t(tsv.count('\n')) + 1, "at most one entry per line");

    // The first line's fields, and the whole input, as queries.
    const QString text = fuzz::text(data, size);
    for (const QString& field : text.section(u'\n', 0, 0).split(u'\t'))
        checkSearch(directory, field);
    checkSearch(directory, text);
    return 0;
}
