#pragma once
// The process around a benchmark executable: the private config and runtime folders of
// the tests, a QApplication on the offscreen platform unless another is asked for, and
// Google Benchmark's command line.
#include "TestEnvironment.h"

#include <QApplication>
#include <memory>

namespace kvx::bench {

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv);
    ~BenchApplication();
    // Runs the benchmarks the command line selects; 1 when it holds unknown options.
    [[nodiscard]] int run();

private:
    int& m_argc;
    char** m_argv;
    test::TestEnvironment m_environment;
    std::unique_ptr<QApplication> m_app;
};

} // namespace kvx::bench
