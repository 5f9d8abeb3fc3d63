/*
 * Sets up Qt and Google Benchmark on one command line: each takes the options it knows out of argc
 * and argv, so run() can refuse what is left.
 */
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

namespace kvx::bench {
namespace {
// Runs before QApplication reads the platform.
int& withOffscreenDefault(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
} // namespace

// Members are built in declaration order, so the test environment stands before QApplication.
BenchApplication::BenchApplication(int& argc, char** argv)
    : m_argc(argc), m_argv(argv), m_app(std::make_unique<QApplication>(withOffscreenDefault(argc), argv))
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    benchmark::Initialize(&m_argc, m_argv);
}

BenchApplication::~BenchApplication() { benchmark::Shutdown(); }

int BenchApplication::run()
{
    if (benchmark::ReportUnrecognizedArguments(m_argc, m_argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace kvx::bench
