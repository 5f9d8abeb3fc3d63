// The host's city and airport search over the whole built-in directory, and what loading
// that directory costs the first search.
#include "AirportDirectory.h"
#include "BenchApplication.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace kvx::bench {
namespace {

void BM_Search(benchmark::State& state, const QString& query)
{
    const AirportDirectory& directory = AirportDirectory::builtIn();
    if (directory.search(query).isEmpty()) {
        state.SkipWithError("the query finds nothing; is the directory built in?");
        return;
    }
    for (auto _ : state) {
        auto found = directory.search(query);
        benchmark::DoNotOptimize(found);
    }
    state.counters["entries"] = double(directory.size());
}

BENCHMARK_CAPTURE(BM_Search, three_letters, QStringLiteral("LON"));
BENCHMARK_CAPTURE(BM_Search, five_letters, QStringLiteral("FRANK"));
BENCHMARK_CAPTURE(BM_Search, three_letters_lower, QStringLiteral("osl"));
// Folded letters and a city's further names (København).
BENCHMARK_CAPTURE(BM_Search, local_name, QStringLiteral("københavn"));
BENCHMARK_CAPTURE(BM_Search, four_letters, QStringLiteral("stav"));

void BM_DirectoryLoad(benchmark::State& state)
{
    (void)AirportDirectory::builtIn();   // registers the built-in data
    QFile file(QStringLiteral(":/kvx/airports.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the built-in directory is missing");
        return;
    }
    const QByteArray tsv = file.readAll();
    for (auto _ : state) {
        AirportDirectory directory = AirportDirectory::fromTsv(tsv);
        benchmark::DoNotOptimize(directory);
    }
}
BENCHMARK(BM_DirectoryLoad)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    return app.run();
}
