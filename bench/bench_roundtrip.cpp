// One command through HostSession and its whole answer back, through each driver: to the
// kvx-host program on the local socket, and to kvx-host --console in a tmux pane and under
// s3270 (started by the benchmark, on this machine). The commands are a pricing command of
// the full request, the office-profile query and a city look-up. Every call is timed
// alone, so the median and the 90th percentile are reported with the mean; what a terminal
// driver adds is its figure less the socket's.
#include "BenchApplication.h"
#include "toolkit/CityLookup.h"
#include "FullRequest.h"
#include "HostProcess.h"
#include "TerminalHost.h"
#include "toolkit/HostSession.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/PricingInput.h"
#include "Samples.h"

#include <benchmark/benchmark.h>

#include <memory>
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

enum class Driver { Socket, Tmux, X3270 };

// The terminals are started once, at the first benchmark that needs each, and ended
// before the application is.
std::unique_ptr<test::TerminalHost> tmux, emulator;

QString sessionOf(Driver driver)
{
    switch (driver) {
    case Driver::Socket:
        return QStringLiteral("kvx-host");
    case Driver::Tmux:
        if (!tmux)
            tmux = std::make_unique<test::TerminalHost>(test::TerminalHost::Kind::Tmux);
        return tmux->isReady() ? tmux->sessionSpec() : QString();
    case Driver::X3270:
        if (!emulator)
            emulator = std::make_unique<test::TerminalHost>(test::TerminalHost::Kind::X3270);
        return emulator->isReady() ? emulator->sessionSpec() : QString();
    }
    return {};
}

void BM_RoundTrip(benchmark::State& state, Driver driver, MakeCommand makeCommand)
{
    const QString command = makeCommand();
    std::unique_ptr<HostSession> session;
    try {
        const QString spec = sessionOf(driver);
        if (spec.isEmpty())
            throw std::runtime_error("the terminal did not start");
        SessionSetup setup;
        setup.choice = SessionChoice::parse(spec);
        session = HostSession::Create(setup);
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

QString profileQuery() { return OfficeProfile().BuildQuery({}); }
QString lookupQuery() { return buildLookupQuery(QStringLiteral("LON")); }

BENCHMARK_CAPTURE(BM_RoundTrip, socket_pricing, Driver::Socket, &pricingCommand);
BENCHMARK_CAPTURE(BM_RoundTrip, socket_profile, Driver::Socket, &profileQuery);
BENCHMARK_CAPTURE(BM_RoundTrip, socket_lookup, Driver::Socket, &lookupQuery);
BENCHMARK_CAPTURE(BM_RoundTrip, tmux_pricing, Driver::Tmux, &pricingCommand)->Iterations(300);
BENCHMARK_CAPTURE(BM_RoundTrip, tmux_profile, Driver::Tmux, &profileQuery)->Iterations(300);
BENCHMARK_CAPTURE(BM_RoundTrip, tmux_lookup, Driver::Tmux, &lookupQuery)->Iterations(300);
BENCHMARK_CAPTURE(BM_RoundTrip, x3270_pricing, Driver::X3270, &pricingCommand)->Iterations(300);
BENCHMARK_CAPTURE(BM_RoundTrip, x3270_profile, Driver::X3270, &profileQuery)->Iterations(300);
BENCHMARK_CAPTURE(BM_RoundTrip, x3270_lookup, Driver::X3270, &lookupQuery)->Iterations(300);

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::bench::BenchApplication app(argc, argv);
    kvx::bench::HostProcess host;
    const int status = app.run();
    kvx::bench::tmux.reset();
    kvx::bench::emulator.reset();
    return status;
}
