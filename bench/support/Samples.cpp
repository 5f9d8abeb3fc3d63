/*
 * Turns the stored microsecond durations into a total in seconds and into percentile counters on a
 * benchmark's state.
 */
#include "Samples.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvx::bench {

double Samples::totalSeconds() const { return std::accumulate(m_micros.begin(), m_micros.end(), 0.0) / 1e6; }

double Samples::percentile(double p) const
{
    if (m_micros.empty())
        return 0;
    std::vector<double> sorted = m_micros;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank over size - 1 steps: ten samples at p = 90 give 8.1, so index 8, the second
    // largest.
    const auto rank = static_cast<std::size_t>(std::lround(p / 100.0 * double(sorted.size() - 1)));
    return sorted[std::min(rank, sorted.size() - 1)];
}

void Samples::report(benchmark::State& state, const std::string& prefix) const
{
    state.counters[prefix + "median_us"] = percentile(50);
    state.counters[prefix + "p90_us"] = percentile(90);
    state.counters[prefix + "max_us"] = percentile(100);
}

} // namespace kvx::bench
