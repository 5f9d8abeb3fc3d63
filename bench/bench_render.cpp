// Rendering the host command of a full request, plain and with the mirror return.
#include "BenchApplication.h"
#include "toolkit/CommandGrammar.h"
#include "FullRequest.h"
#include "toolkit/PricingInput.h"

#include <benchmark/benchmark.h>

namespace kvx::bench {
namespace {

// The renderer is a template argument, so each registration is a function of its own and takes its
// report name from Name().
template <QString (PricingInput::*Render)() const> void BM_Render(benchmark::State& state)
{
    PricingInput input;
    fill(input);
    // Rendered and parsed once before the timed loop: a refused command ends the run, and the cost
    // of parsing stays out of the figures.
    if (!parseCommand((input.*Render)())) {
        state.SkipWithError("the full request renders a command the host refuses");
        return;
    }
    for (auto _ : state) {
        QString command = (input.*Render)();
        benchmark::DoNotOptimize(command);
    }
}

BENCHMARK(BM_Render<&PricingInput::GetCommand>)->Name("GetCommand");
BENCHMARK(BM_Render<&PricingInput::GetMirrorCommand>)->Name("GetMirrorCommand");

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    return app.run();
}
