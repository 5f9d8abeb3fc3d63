// One command through HostSession to the kvx-host program on the local socket and its
// answer back: a pricing command of the full request, the office-profile query and a
// city look-up. Every call is timed alone, so the median is reported with the mean.
#include "BenchApplication.h"
#include "toolkit/CityLookup.h"
#include "FullRequest.h"
#include "HostProcess.h"
#include "toolkit/HostSession.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/PricingInput.h"
#include "Samples.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace kvx::bench {
namespace {

QString pricingCommand()
{
    PricingInput input;
    fill(input);
    return input.GetCommand();
}

// The commands are made when the benchmark runs: their texts are globals of other files.
using MakeCommand = QString (*)();

void BM_RoundTrip(benchmark::State& state, MakeCommand makeCommand)
{
    const QString command = makeCommand();
    std::unique_ptr<HostSession> session;
    try {
        session = HostSession::Create();
        // The first answer pays for loading the host's directory.
        if (session->SendCommand(command).startsWith(QLatin1String("INVALID FORMAT")))
            throw std::runtime_error("the host refuses the command");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Samples samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        QString answer = session->SendCommand(command);
        samples.add(Clock::now() - start);
        benchmark::DoNotOptimize(answer);
    }
    samples.report(state);
}

BENCHMARK_CAPTURE(BM_RoundTrip, pricing, &pricingCommand);
BENCHMARK_CAPTURE(BM_RoundTrip, profile, +[] { return OfficeProfile().BuildQuery({}); });
BENCHMARK_CAPTURE(BM_RoundTrip, lookup, +[] { return buildLookupQuery(QStringLiteral("LON")); });

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    kvx::bench::HostProcess host;
    return app.run();
}
