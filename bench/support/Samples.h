#pragma once
// Durations of single operations, kept one by one, so that a benchmark reports the median
// and the tail of them rather than only the mean of an iteration.
#include <chrono>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace kvx::bench {

using Clock = std::chrono::steady_clock;

class Samples {
public:
    void add(Clock::duration d) { m_micros.push_back(std::chrono::duration<double, std::micro>(d).count()); }
    [[nodiscard]] std::size_t size() const { return m_micros.size(); }
    [[nodiscard]] double totalSeconds() const;
    // The p-th percentile (0..100) in microseconds; 0 when empty.
    [[nodiscard]] double percentile(double p) const;
    // Sets the counters <prefix>median_us, <prefix>p90_us and <prefix>max_us.
    void report(benchmark::State& state, const std::string& prefix = {}) const;

private:
    std::vector<double> m_micros;
};

} // namespace kvx::bench
