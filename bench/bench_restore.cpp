// Restoring the last request at start-up: FieldSettings::LoadFieldSettings of a full
// request from the real settings store into a window laid out as at a fresh start, every
// box running its change reaction as the columns open. The store file is re-read each
// time, as at a start (QSettings would otherwise answer from its cache).
#include "BenchApplication.h"
#include "shell/FieldSettings.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "FullRequest.h"
#include "Samples.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace kvx::bench {
namespace {

void BM_LoadFieldSettings(benchmark::State& state)
{
    test::FormFixture fx;
    if (!fx.load() || !fx.fill(assignments())) {
        state.SkipWithError("the window did not load or take the request");
        return;
    }
    try {
        FieldSettings(fx->grid, fx->options).SaveFieldSettings();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const PricingRequest saved = fx.request();
    QFile store(test::FieldStore::file());
    QDateTime stamp = QDateTime::currentDateTime();
    Samples samples;
    for (auto _ : state) {
        fx->CmdClear->click();
        stamp = stamp.addSecs(1);
        if (!store.open(QIODevice::ReadWrite) || !store.setFileTime(stamp, QFileDevice::FileModificationTime)) {
            state.SkipWithError("the store file cannot be touched");
            return;
        }
        store.close();
        QCoreApplication::processEvents();

        const auto start = Clock::now();
        const QString problem = FieldSettings(fx->grid, fx->options).LoadFieldSettings();
        const auto took = Clock::now() - start;
        if (!problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        samples.add(took);
        state.SetIterationTime(std::chrono::duration<double>(took).count());

        QCoreApplication::processEvents();
        if (fx.request() != saved || saved != fullRequest()) {
            state.SkipWithError("the restored request is not the saved one");
            return;
        }
    }
    samples.report(state);
}
BENCHMARK(BM_LoadFieldSettings)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    return app.run();
}
