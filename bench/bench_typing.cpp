// One typed key through the window's reactions: the key preview, the character filter,
// the change reaction with its pricing-input call, colours, enabling and the moves to the
// next box. The full request is typed into the loaded window, shown on the offscreen
// platform; each key press and release is timed alone, and the events it leaves (painting
// above all) are handled after the clock stops, as the event loop would between two keys.
#include "BenchApplication.h"
#include "FormFixture.h"
#include "FullRequest.h"
#include "Samples.h"

#include <QPushButton>
#include <benchmark/benchmark.h>

#include <map>

namespace kvx::bench {
namespace {

// The row of a box's object name: "txtDest(3)" gives "txtDest".
std::string rowOf(const QWidget* box)
{
    const QString name = box->objectName();
    return name.left(name.indexOf(u'(')).toStdString();
}

bool typedAsMeant(const PricingRequest& typed)
{
    const PricingRequest& meant = fullRequest();
    if (typed.origin != meant.origin)
        return false;
    for (std::size_t k = 0; k < meant.segments.size(); ++k) {
        const PricingSegment &a = typed.segments[k], &b = meant.segments[k];
        if (a.dest != b.dest || a.date != b.date || a.air != b.air || a.cls != b.cls)
            return false;
    }
    return true;
}

void BM_TypedKey(benchmark::State& state)
{
    test::FormFixture fx;
    if (!fx.load()) {
        state.SkipWithError("the window did not load");
        return;
    }
    const QList<TypingRun> runs = typingRuns();
    Samples all;
    std::map<std::string, Samples> byRow;
    for (auto _ : state) {
        Samples itinerary;
        for (const auto& [first, keys] : runs) {
            fx->findChild<TextBox*>(first)->focusWithSelection();
            QCoreApplication::processEvents();
            for (const QChar key : keys) {
                QWidget* box = fx.focused();
                const auto start = Clock::now();
                QTest::keyClick(box, key.toLatin1());
                const auto took = Clock::now() - start;
                itinerary.add(took);
                all.add(took);
                byRow[rowOf(box)].add(took);
                QCoreApplication::processEvents();
            }
        }
        state.SetIterationTime(itinerary.totalSeconds());
        const bool meant = typedAsMeant(fx.request());
        fx->CmdClear->click();
        QCoreApplication::processEvents();
        if (!meant || fx.desktop.beeps != 0) {
            state.SkipWithError("the keys did not give the full request");
            return;
        }
    }
    all.report(state, "key_");
    for (const auto& [row, samples] : byRow)
        state.counters[row + "_median_us"] = samples.percentile(50);
    state.counters["keys"] = double(all.size()) / double(state.iterations());
}
BENCHMARK(BM_TypedKey)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    return app.run();
}
